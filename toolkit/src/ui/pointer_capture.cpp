// The capture rule: who takes a pointer report, and the left-button capture from press to release.
#include "ui/pointer_capture.h"

#include <tk/control.h>

#include "ui/backend.h"
#include "ui/scroll_view.h"

namespace tk {

namespace {

// The control under `p` (content coordinates); the control made last lies on top.
TControl* ControlAt(const std::vector<std::unique_ptr<TControl>>& controls, Point p) {
  for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    if ((*it)->BoundsRect().contains(p)) return it->get();
  return nullptr;
}

}  // namespace

void PointerCapture::take(const Holder& holder, CaptureOwner& owner) {
  holder_ = holder;
  owner.holdPointer(true);
}

void PointerCapture::release(CaptureOwner& owner) {
  holder_.reset();
  owner.holdPointer(false);
}

void PointerCapture::cancel(CaptureOwner& owner) {
  if (!holder_) return;
  const Holder lost = *holder_;
  release(owner);
  if (const auto* held = std::get_if<ControlHold>(&lost)) held->control->CaptureLost();
}

void PointerCapture::route(const Event& e, ScrollView& view, Size client,
                           const std::vector<std::unique_ptr<TControl>>& controls, CaptureOwner& owner) {
  using T = Event::Type;
  const Point at{e.x, e.y};
  const bool leftPress = e.type == T::MouseDown && e.button == MouseButton::Left;
  const bool leftRelease = e.type == T::MouseUp && e.button == MouseButton::Left;

  Holder holder = FormHold{};
  if (holder_) {
    holder = *holder_;
  } else {
    if (view.inCorner(at, client)) return;  // the corner between two bars takes nothing
    if (ScrollBar* bar = view.barAt(at)) {
      if (!leftPress) return;  // a bar answers only the left press
      const ScrollBar::Press press = bar->pressAt(at);
      take(BarHold{bar, press.thumbGrab}, owner);
      owner.scrollTo(WithAlong(bar->axis(), view.pos(), press.pos));
      return;
    }
    const Point scroll = view.pos();
    TControl* control =
        view.view(client).contains(at) ? ControlAt(controls, {at.x + scroll.x, at.y + scroll.y}) : nullptr;
    if (control) holder = ControlHold{control};
    if (leftPress) {
      take(holder, owner);
      if (control && control->CanFocus()) owner.focus(*control);
    }
  }

  if (const auto* held = std::get_if<BarHold>(&holder)) {
    // Everything until the left release belongs to the bar: moves drag its thumb, if that is what
    // was pressed, and nothing reaches the controls.
    if (e.type == T::MouseMove && held->thumbGrab) {
      owner.scrollTo(WithAlong(held->bar->axis(), view.pos(), held->bar->dragTo(at, *held->thumbGrab)));
    } else if (leftRelease) {
      release(owner);
    }
    return;
  }

  if (leftRelease && holder_) release(owner);
  const auto* held = std::get_if<ControlHold>(&holder);
  if (!held) return;  // the form itself takes the report
  TControl* target = held->control;
  const auto button = static_cast<TMouseButton>(e.button);
  const TShiftState shift(e.shift);
  const Point scroll = view.pos();
  const int x = at.x + scroll.x - target->Left;
  const int y = at.y + scroll.y - target->Top;
  switch (e.type) {
    case T::MouseDown:
      target->MouseDown(button, shift, x, y);
      break;
    case T::MouseMove:
      target->MouseMove(shift, x, y);
      break;
    default:
      target->MouseUp(button, shift, x, y);
      break;
  }
}

}  // namespace tk
