// Canvases and bitmaps over toolkit surfaces; colour words are converted at this boundary.
#include <tk/drawing.h>

#include "codec/picture_file.h"
#include "core/drives.h"
#include "raster/surface.h"
#include "text/font.h"
#include "ui/font_of.h"
#include "ui/test_probes.h"
#include "core/translation.h"

TPixels::Ref::operator TColor() const { return canvas_->GetPixel(x_, y_); }

TPixels::Ref& TPixels::Ref::operator=(TColor c) {
  canvas_->SetPixel(x_, y_, c);
  return *this;
}

TCanvas::TCanvas(tk::Surface* target, std::function<void(const TRect&)> changed)
    : target_(target), changed_(std::move(changed)) {}

void TCanvas::Changed(const TRect& r) {
  const TRect clipped = tk::Intersect(r, target_->bounds());
  if (changed_ && !clipped.empty()) changed_(clipped);
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Style == bsClear) return;
  target_->fill(r, tk::ToPixel(Brush.Color));
  Changed(r);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const TRect r{x1, y1, x2, y2};
  if (Brush.Style != bsClear) target_->fill(r, tk::ToPixel(Brush.Color));
  if (Pen.Style != psClear) {
    // A wider pen grows the outline inwards, keeping the rectangle's outer edge.
    for (int i = 0; i < std::max(1, Pen.Width); ++i)
      target_->frame({x1 + i, y1 + i, x2 - i, y2 - i}, tk::ToPixel(Pen.Color));
  }
  Changed(r);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const TRect r = tk::FontOf(Font)->drawText(*target_, {x, y}, text, tk::ToPixel(Font.Color),
                                             Brush.Style != bsClear, tk::ToPixel(Brush.Color));
  Changed(r);
}

int TCanvas::TextWidth(const std::string& text) { return tk::FontOf(Font)->textWidth(text); }

int TCanvas::TextHeight(const std::string&) { return tk::FontOf(Font)->lineHeight(); }

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
  if (!bitmap) return;
  Changed(target_->draw(bitmap->surface(), {x, y}));
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  if (!canvas) return;
  Changed(target_->stretchFrom(canvas->surface(), source, dest));
}

TColor TCanvas::GetPixel(int x, int y) const {
  const auto p = target_->pixel(x, y);
  return p ? tk::ToColor(*p) : tk::clInvalid;
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  target_->setPixel(x, y, tk::ToPixel(c));
  Changed({x, y, x + 1, y + 1});
}

TBitmap::TBitmap()
    : surface_(std::make_unique<tk::Surface>()),
      canvas_(std::make_unique<TCanvas>(surface_.get())),
      Canvas(canvas_.get()) {
  tk::testing::NoteBitmapMade();
}

TBitmap::~TBitmap() { tk::testing::NoteBitmapGone(); }

int TBitmap::Width() const { return surface_->width(); }
int TBitmap::Height() const { return surface_->height(); }

void TBitmap::CheckResources() {
  if (tk::testing::BitmapSizeChangeFails()) throw tk::EOutOfResources(tk::Tr("Out of system resources"));
}

void TBitmap::SetWidth(int width) {
  CheckResources();
  surface_->resize(width, surface_->height());
}

void TBitmap::SetHeight(int height) {
  CheckResources();
  surface_->resize(surface_->width(), height);
}

void TBitmap::SetSize(int width, int height) {
  CheckResources();
  surface_->resize(width, height);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  *surface_ = tk::LoadBmpFile(tk::ResolveFileName(fileName), fileName);
}
