// The image control: a canvas made on first use, painted from, and the mouse handlers it fires.
#include <tk/image.h>

#include <utility>

#include "raster/surface.h"
#include "ui/accessible_part.h"

TImage::TImage() = default;
TImage::~TImage() = default;

TCanvas* TImageCanvasAccess::operator->() const { return image_->EnsureCanvas(); }

TCanvas* TImage::EnsureCanvas() {
  if (!canvas_) {
    // Both parts are made before either is kept, so a failure leaves the control as it was.
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    auto canvas = std::make_unique<TCanvas>(&picture->surface(), [this](const TRect& r) { Invalidate(r); });
    picture_ = std::move(picture);
    canvas_ = std::move(canvas);
    Invalidate();
  }
  return canvas_.get();
}

void TImage::Paint(tk::Surface& target, tk::Point origin, const TRect& clip) {
  if (!picture_) return;  // no canvas yet: the form's colour shows through
  target.copyFrom(picture_->surface(), clip.offset(-origin.x, -origin.y), {clip.left, clip.top});
}

void TImage::MouseDown(TMouseButton b, TShiftState s, int x, int y) { Fire(OnMouseDown, b, s, x, y); }

void TImage::MouseMove(TShiftState s, int x, int y) { Fire(OnMouseMove, s, x, y); }

void TImage::MouseUp(TMouseButton b, TShiftState s, int x, int y) { Fire(OnMouseUp, b, s, x, y); }

void TImage::DescribeCells(const std::string& name, int columns, std::vector<std::string> cells, int focused) {
  tk::AccessiblePart part;
  part.role = tk::AccessiblePart::Role::Grid;
  part.name = name;
  part.columns = columns > 0 ? columns : 1;
  part.items = std::move(cells);
  part.focusedItem = focused;
  KeepDescription(std::move(part));
}

void TImage::DescribeItems(const std::string& name, const std::string& description, std::vector<std::string> items,
                           int focused) {
  tk::AccessiblePart part;
  part.role = tk::AccessiblePart::Role::List;
  part.name = name;
  part.description = description;
  part.items = std::move(items);
  part.focusedItem = focused;
  KeepDescription(std::move(part));
}

void TImage::DescribeLines(const std::string& name, std::vector<std::string> lines) {
  tk::AccessiblePart part;
  part.role = tk::AccessiblePart::Role::Text;
  part.name = name;
  part.items = std::move(lines);
  KeepDescription(std::move(part));
}

void TImage::KeepDescription(tk::AccessiblePart part) {
  if (described_ && *described_ == part) return;
  described_ = std::make_unique<tk::AccessiblePart>(std::move(part));
  DescriptionChanged();
}

bool TImage::Describe(tk::AccessiblePart& part) const {
  if (!described_) return false;
  // The form's own fields (the control, its focus and bounds) stay as it filled them in.
  part.role = described_->role;
  part.name = described_->name;
  part.description = described_->description;
  part.items = described_->items;
  part.columns = described_->columns;
  part.focusedItem = described_->focusedItem;
  return true;
}
