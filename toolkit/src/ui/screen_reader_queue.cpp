// Sending a form's description and announcements to the back end, in the order they arose.
#include "ui/screen_reader_queue.h"

#include <tk/control.h>

#include <utility>

#include "ui/accessible_part.h"
#include "ui/backend.h"

namespace tk {

void ScreenReaderQueue::tell(Backend& backend, int window, const std::vector<std::unique_ptr<TControl>>& controls,
                             const TControl* focused) {
  if (!describe_ && announcements_.empty()) return;
  if (describe_) {
    describe_ = false;
    parts_.clear();
    for (const auto& c : controls) {
      AccessiblePart part;
      part.control = c->Name;
      part.focused = c.get() == focused;
      part.bounds = c->BoundsRect();
      if (c->Describe(part)) parts_.push_back(std::move(part));
    }
  }
  backend.tellScreenReaders(window, model_.update(parts_, std::exchange(announcements_, {})));
}

}  // namespace tk
