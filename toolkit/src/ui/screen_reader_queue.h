// What a form's screen readers are still to be told: whether the description of its controls changed
// since it was last sent, and the announcements not yet made; the window's screen-reader model works
// out what that changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/reader_model.h"

class TControl;

namespace tk {

class Backend;

class ScreenReaderQueue {
 public:
  // `box`: the form is a message box.
  explicit ScreenReaderQueue(bool box) : model_(box) {}
  void descriptionChanged() { describe_ = true; }
  void announce(const std::string& text) { announcements_.push_back(text); }
  // Tells the back end what changed for window `window` since the last time: the controls'
  // description (with `focused` the one that has the focus), the focus and each announcement.
  void tell(Backend& backend, int window, const std::vector<std::unique_ptr<TControl>>& controls,
            const TControl* focused);

 private:
  bool describe_ = true;  // the description has changed since it was last sent (or was never sent)
  std::vector<std::string> announcements_;
  std::vector<AccessiblePart> parts_;  // as last described
  ReaderModel model_;
};

}  // namespace tk
