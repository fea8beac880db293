// What changed for a window's screen readers since they were last told: worked out once by the
// screen-reader model (reader_model.h) and rendered as it is by each back end that serves screen
// readers (the desktop's AT-SPI bridge, the page's mirror), none of which works out a change itself.
#pragma once
#include <string>
#include <vector>

#include "ui/accessible_part.h"

namespace tk {

struct ReaderUpdate {
  // One part as it stands now. `id` names it for as long as a screen reader may hold it: the same
  // control keeps its id while its role and its number of items (and columns) stay, and a part made
  // anew gets a new one.
  struct Part {
    int id = 0;
    bool made = false;                // new: render it, items and all, from `part`
    bool renamed = false;             // its name or description changed
    std::vector<int> changedItems;    // the items whose words changed, in order
    AccessiblePart part;
  };
  // What has the keyboard focus: a part by id and within it an item (-1: the part itself); part 0:
  // nothing in the window takes the focus.
  struct Focus {
    int part = 0;
    int item = -1;
    friend bool operator==(const Focus&, const Focus&) = default;
  };

  std::vector<int> gone;    // the ids of the parts that went, to drop before the others are placed
  std::vector<Part> parts;  // every part, in the window's order
  // A box is described by its text: the lines of its text parts, one a line. Set when it changed.
  bool boxTextChanged = false;
  std::string boxText;
  Focus focus;
  bool focusMoved = false;  // since the last update (or this is the first)
  // What happened, oldest first. Each concerns the object that now has the focus.
  std::vector<std::string> announcements;
};

}  // namespace tk
