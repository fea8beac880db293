// The push button: its pressed look, mouse and keyboard clicks, and its classic face.
#include <tk/button.h>

#include "raster/surface.h"
#include "text/font.h"
#include "ui/accessible_part.h"
#include "ui/edges.h"
#include "ui/font_of.h"
#include "ui/keys.h"

namespace {

tk::Pixel P(TColor c) { return tk::ToPixel(c); }

}  // namespace

bool TButton::Focused() const { return HasFocus(); }

void TButton::SetPressedLook(bool on) {
  if (on == pressedLook_) return;
  pressedLook_ = on;
  Invalidate();
}

void TButton::Click() { Fire(OnClick); }

void TButton::Activate() {
  SetFocus();
  Click();
}

bool TButton::Describe(tk::AccessiblePart& part) const {
  part.role = tk::AccessiblePart::Role::Button;
  part.name = Caption;
  return true;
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
  const auto font = tk::FontOf(ParentFont());
  const int shift = pressedLook_ ? 1 : 0;
  const int tx = (Width - font->textWidth(Caption)) / 2 + shift;
  const int ty = (Height - font->lineHeight()) / 2 + shift;
  font->drawText(s, {tx, ty}, Caption, P(ParentFont().Color), false, 0);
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
