// What both SDL back ends do alike with their table of windows, whatever else their window type holds:
// a window another X client destroyed, and the screen readers' presses waiting for the toolkit.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "backend/native/x11_errors.h"
#include "ui/backend.h"

namespace tk::native {

// A window another client destroyed closes as if the user had asked: the toolkit hears a
// CloseRequest, and what it then does with the window no longer reaches the server as an error. A
// modal box it owns would hold that request back, so the box is asked to close first.
// `Windows` maps WindowId to a window with `xid`, `lost`, `closeSent` and `options` (modal, owner).
template <class Windows>
std::optional<Event> TakeLostWindow(Windows& windows) {
  for (auto& [id, w] : windows)
    if (TakeXWindowLoss(w.xid)) w.lost = true;
  for (auto& [id, w] : windows) {
    if (!w.lost) continue;
    WindowId target = id;
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (const auto& [boxId, box] : windows)
        if (box.options.modal && box.options.owner == target) {
          target = boxId;
          deeper = true;
          break;
        }
    }
    auto& t = windows.at(target);
    if (t.closeSent) continue;
    t.closeSent = true;
    Event out;
    out.type = Event::Type::CloseRequest;
    out.window = target;
    return out;
  }
  return std::nullopt;
}

// Screen readers' presses (Event::Activate), handed to the toolkit in order, each for a window still open.
class PressQueue {
 public:
  void push(WindowId id, const std::string& control) {
    Event e;
    e.type = Event::Type::Activate;
    e.window = id;
    e.target = control;
    presses_.push_back(std::move(e));
  }
  template <class Windows>
  std::optional<Event> take(const Windows& open) {
    while (!presses_.empty()) {
      Event out = std::move(presses_.front());
      presses_.pop_front();
      if (open.count(out.window) != 0) return out;
    }
    return std::nullopt;
  }

 private:
  std::deque<Event> presses_;
};

}  // namespace tk::native
