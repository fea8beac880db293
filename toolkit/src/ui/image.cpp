// The image control: a canvas made on first use, painted from, and the mouse handlers it fires.
#include <tk/image.h>

#include <utility>

#include "raster/surface.h"
#include "ui/accessible_part.h"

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

void TImage::DescribeCells(const std::string& name, int columns, std::vector<std::string> cells) {
  KeepDescription(name, columns > 0 ? columns : 1, std::move(cells));
}

void TImage::DescribeLines(const std::string& name, std::vector<std::string> lines) {
  KeepDescription(name, 0, std::move(lines));
}

void TImage::KeepDescription(const std::string& name, int columns, std::vector<std::string> items) {
  if (described_ && describedColumns_ == columns && describedName_ == name && describedItems_ == items) return;
  described_ = true;
  describedName_ = name;
  describedColumns_ = columns;
  describedItems_ = std::move(items);
  DescriptionChanged();
}

bool TImage::Describe(tk::AccessiblePart& part) const {
  if (!described_) return false;
  part.role = describedColumns_ > 0 ? tk::AccessiblePart::Role::Grid : tk::AccessiblePart::Role::Text;
  part.name = describedName_;
  part.columns = describedColumns_;
  part.items = describedItems_;
  return true;
}
