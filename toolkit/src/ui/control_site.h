// What a control sees of the form it is placed on: where its repaints go, the handler boundary its
// events run behind, the look it takes from the form, and the focus.
#pragma once
#include <tk/drawing.h>

#include <string>

class TControl;
class TForm;

namespace tk {

class HandlerBoundary;

class ControlSite {
 public:
  virtual ~ControlSite() = default;
  virtual TForm* form() = 0;
  // Part of `control` (in its own coordinates) needs repainting.
  virtual void invalidate(const TControl& control, const TRect& r) = 0;
  virtual HandlerBoundary& handlers() = 0;
  virtual const TFont& font() const = 0;
  virtual TColor color() const = 0;
  virtual const TControl* focused() const = 0;
  // Gives `control` the form's focus.
  virtual void focus(TControl& control) = 0;
  // What a control tells screen readers has changed; a text to announce to them.
  virtual void descriptionChanged() = 0;
  virtual void announce(const std::string& text) = 0;
};

}  // namespace tk
