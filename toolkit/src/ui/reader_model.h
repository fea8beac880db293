// The screen-reader model of one window: which part is which from one description to the next, what
// changed, and what has the focus. Worked out here once; the back ends only render what it says.
#pragma once
#include <string>
#include <vector>

#include "ui/accessible_part.h"
#include "ui/reader_update.h"

namespace tk {

class ReaderModel {
 public:
  // `box`: the window is a message box (described by its text).
  explicit ReaderModel(bool box = false) : box_(box) {}

  // What changed since the last call, given the window's parts as they are now and what it announces.
  // The focus is on the part that has the window's keyboard focus (and its focused item), else on the
  // first part with a focused item (a board's cell, a picked piece), else on nothing.
  ReaderUpdate update(const std::vector<AccessiblePart>& parts, std::vector<std::string> announcements);

  // The whole of what stands in `latest` as a screen reader that starts listening now needs it:
  // every part made, the box's text and the focus set, nothing announced.
  static ReaderUpdate Standing(const ReaderUpdate& latest);

 private:
  struct Kept {
    int id;
    AccessiblePart part;
  };
  bool box_;
  bool first_ = true;
  int nextId_ = 1;
  std::vector<Kept> kept_;
  std::string boxText_;
  ReaderUpdate::Focus focus_;
};

}  // namespace tk
