// The capture rule of a form. Without a capture, a pointer report goes to what lies under the pointer:
// a scroll bar, the corner between two bars (which takes nothing), a control, or the form itself. A
// left press makes that the holder of the capture (and focuses a control that takes the focus); from
// then on every report goes to the holder, wherever the pointer is, until the left button is released.
#pragma once
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/geometry.h"

class TControl;

namespace tk {

struct Event;
class ScrollBar;
class ScrollView;

// What the capture rule needs of its form besides the scroll view and the controls.
class CaptureOwner {
 public:
  virtual ~CaptureOwner() = default;
  // Takes or releases the back end's capture of the pointer for the form's window.
  virtual void holdPointer(bool on) = 0;
  // Scrolls the form to `p` (kept inside) and repaints it.
  virtual void scrollTo(Point p) = 0;
  // A control that takes the focus was pressed.
  virtual void focus(TControl& control) = 0;
};

class PointerCapture {
 public:
  // Routes one pointer report of a form `client` large, whose scroll view is laid out for now.
  void route(const Event& e, ScrollView& view, Size client, const std::vector<std::unique_ptr<TControl>>& controls,
             CaptureOwner& owner);
  // Ends the capture, if one is held; a control that held it is told it lost it.
  void cancel(CaptureOwner& owner);

 private:
  struct FormHold {};  // the press landed on no control: the form swallows the reports
  struct ControlHold {
    TControl* control;
  };
  struct BarHold {
    ScrollBar* bar;
    std::optional<int> thumbGrab;  // set when the press was on the thumb: moves drag it
  };
  using Holder = std::variant<FormHold, ControlHold, BarHold>;

  void take(const Holder& holder, CaptureOwner& owner);
  void release(CaptureOwner& owner);

  std::optional<Holder> holder_;
};

}  // namespace tk
