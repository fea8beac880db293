// What a screen reader is told of one control: its role, name and content, where it lies and whether
// it has the focus. Controls fill it in; the screen-reader model (reader_model.h) works out what
// changed and hands it to the back ends that serve screen readers.
#pragma once
#include <string>
#include <vector>

#include "core/geometry.h"

namespace tk {

// One control of a window as a screen reader is told of it: the buttons and texts the toolkit knows,
// and what a program said of a picture.
struct AccessiblePart {
  enum class Role {
    Button,  // `name` is its caption; an Activate event naming `control` presses it
    Text,    // lines of text (`items`), under `name` when it has one
    Grid,    // `items` are the names of the cells, row by row, `columns` to a row, under `name`
    List,    // `items` are the names of things the keys pick one at a time (a puzzle's pieces)
  };
  Role role = Role::Text;
  std::string control;  // the control's name, unique in its window
  std::string name;
  std::string description;  // what the whole says beside its name (a count, a summary), or nothing
  std::vector<std::string> items;
  int columns = 0;
  bool focused = false;   // the control has the window's keyboard focus
  int focusedItem = -1;   // the cell or thing within it that the keys work on, or -1
  Rect bounds;            // where the control lies on its form (before any scrolling)
  friend bool operator==(const AccessiblePart&, const AccessiblePart&) = default;
};

}  // namespace tk
