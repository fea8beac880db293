// The image control, the push button and the label.
#include <tk/application.h>

#include "text/font.h"
#include "ui/edges.h"
#include "ui/font_of.h"
#include "ui/window_system.h"

namespace {

tk::Pixel P(TColor c) { return tk::ToPixel(c); }

std::shared_ptr<tk::Font> FormFont(const TControl& c) { return tk::FontOf(c.Form() ? c.Form()->Font : TFont{}); }

TColor FormTextColor(const TControl& c) { return c.Form() ? c.Form()->Font.Color : clWindowText; }

}  // namespace

// --- TControl ---

void TControl::Invalidate(const TRect& r) {
  if (form_) form_->InvalidateControl(this, r);
}

void TControl::RunHandler(const std::function<void()>& call) {
  if (form_) form_->application()->Fire(call);
}

// --- TImage ---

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

void TImage::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  Fire(OnMouseDown, b, s, x, y);
}

void TImage::MouseMove(TShiftState s, int x, int y) {
  Fire(OnMouseMove, s, x, y);
}

void TImage::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  Fire(OnMouseUp, b, s, x, y);
}

// --- TButton ---

bool TButton::Focused() const { return Form() && Form()->ActiveControl() == this; }

void TButton::SetPressedLook(bool on) {
  if (on == pressedLook_) return;
  pressedLook_ = on;
  Invalidate();
}

void TButton::Click() {
  Fire(OnClick);
}

void TButton::MouseDown(TMouseButton b, TShiftState, int, int) {
  if (b != mbLeft) return;
  mouseTracking_ = true;
  SetPressedLook(true);
}

void TButton::MouseMove(TShiftState, int x, int y) {
  if (mouseTracking_) SetPressedLook(BoundsRect().offset(-Left, -Top).contains({x, y}) || spaceDown_);
}

void TButton::MouseUp(TMouseButton b, TShiftState, int x, int y) {
  if (b != mbLeft || !mouseTracking_) return;
  mouseTracking_ = false;
  SetPressedLook(spaceDown_);
  if (x >= 0 && y >= 0 && x < Width && y < Height) Click();
}

void TButton::KeyDown(tk::Key k) {
  if (k == tk::Key::Space) {
    spaceDown_ = true;
    SetPressedLook(true);
  } else if (k == tk::Key::Enter) {
    Click();
  }
}

void TButton::KeyUp(tk::Key k) {
  if (k != tk::Key::Space || !spaceDown_) return;
  spaceDown_ = false;
  SetPressedLook(mouseTracking_);
  Click();
}

void TButton::FocusChanged() {
  if (!Focused()) {
    spaceDown_ = false;
    SetPressedLook(mouseTracking_);
  }
  Invalidate();
}

void TButton::CaptureLost() {
  mouseTracking_ = false;
  SetPressedLook(spaceDown_);
}

void TButton::CancelMode() {
  mouseTracking_ = false;
  spaceDown_ = false;
  SetPressedLook(false);
}

void TButton::Paint(tk::Surface& target, tk::Point origin, const TRect& clip) {
  // Drawn whole into a scratch surface, then the visible part is copied.
  tk::Surface s(Width, Height, P(clBtnFace));
  TRect r{0, 0, Width, Height};
  const bool focused = Focused();
  if (focused || pressedLook_) {
    s.frame(r, P(clBlack));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (pressedLook_) {
    s.frame(r, P(tk::clBtnShadow));
  } else if (!r.empty()) {
    tk::DrawRaisedBox(s, r);
  }
  const auto font = FormFont(*this);
  const int shift = pressedLook_ ? 1 : 0;
  const int tx = (Width - font->textWidth(Caption)) / 2 + shift;
  const int ty = (Height - font->lineHeight()) / 2 + shift;
  font->drawText(s, {tx, ty}, Caption, P(FormTextColor(*this)), false, 0);
  if (focused) {
    // The dotted focus mark, 4 pixels inside the edge.
    const TRect f{4, 4, Width - 4, Height - 4};
    for (int x = f.left; x < f.right; ++x) {
      if ((x - f.left) % 2 == 0) {
        s.setPixel(x, f.top, P(clBlack));
        s.setPixel(x, f.bottom - 1, P(clBlack));
      }
    }
    for (int y = f.top; y < f.bottom; ++y) {
      if ((y - f.top) % 2 == 0) {
        s.setPixel(f.left, y, P(clBlack));
        s.setPixel(f.right - 1, y, P(clBlack));
      }
    }
  }
  target.copyFrom(s, clip.offset(-origin.x, -origin.y), {clip.left, clip.top});
}

// --- TLabel ---

void TLabel::Paint(tk::Surface& target, tk::Point origin, const TRect& clip) {
  tk::Surface s(Width, Height, P(Form() ? Form()->Color : clBtnFace));
  const auto font = FormFont(*this);
  int y = 0;
  std::size_t start = 0;
  while (start <= Caption.size()) {
    const std::size_t end = std::min(Caption.find('\n', start), Caption.size());
    font->drawText(s, {0, y}, std::string_view(Caption).substr(start, end - start), P(FormTextColor(*this)), false, 0);
    y += font->lineHeight();
    start = end + 1;
  }
  target.copyFrom(s, clip.offset(-origin.x, -origin.y), {clip.left, clip.top});
}
