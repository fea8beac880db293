// The screen-reader model: which part is which from one description to the next, what changed in it,
// what has the focus, and a box described by its text, as every back end that serves screen readers
// is told them.
#include "ui/reader_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tk::AccessiblePart;
using tk::ReaderModel;
using tk::ReaderUpdate;
using Role = AccessiblePart::Role;

namespace {

// Builds a part whose name equals its control. A grid gets two columns, so four items make two
// rows of two, and every other role gets none. An item of -1 means that no item is current.
AccessiblePart Part(Role role, const char* control, std::vector<std::string> items = {}, int focusedItem = -1,
                    bool focused = false) {
  AccessiblePart p;
  p.role = role;
  p.control = control;
  p.name = control;
  p.items = std::move(items);
  p.columns = role == Role::Grid ? 2 : 0;
  p.focusedItem = focusedItem;
  p.focused = focused;
  return p;
}

std::vector<int> Ids(const ReaderUpdate& u) {
  std::vector<int> ids;
  for (const auto& p : u.parts) ids.push_back(p.id);
  return ids;
}

TEST(ReaderModel, PartsKeepTheirIdsWhileTheirShapeStays) {
  ReaderModel model;
  // The board has a current cell, item 1, although no part is flagged as focused. That is enough
  // for the first update to report that the focus moved.
  const auto grid = Part(Role::Grid, "Board", {"1", "2", "3", "blank"}, 1);
  const auto button = Part(Role::Button, "Button1");
  const ReaderUpdate first = model.update({grid, button}, {});
  ASSERT_EQ(first.parts.size(), 2u);
  EXPECT_TRUE(first.parts[0].made && first.parts[1].made);
  EXPECT_NE(first.parts[0].id, first.parts[1].id);
  EXPECT_TRUE(first.focusMoved);

  struct Case {
    const char* what;
    std::vector<AccessiblePart> parts;
    bool madeAgain;                 // the grid made anew (a new id, the old one gone)
    std::vector<int> changedItems;  // of the grid, when kept
    bool renamed;
  };
  // Each variant is a copy of the grid with one property altered, so a failing row points at the
  // property that was handled wrongly.
  auto renamed = grid;
  renamed.name = "Board, solved";
  auto described = grid;
  described.description = "3 moves";
  auto slid = grid;
  // The last two texts change places. Items are counted from 0, so the changed ones are 2 and 3.
  slid.items = {"1", "2", "blank", "3"};
  auto wider = grid;
  wider.items.push_back("4");
  auto otherColumns = grid;
  otherColumns.columns = 4;
  auto asList = grid;
  asList.role = Role::List;
  const Case cases[] = {
      {"nothing changed", {grid, button}, false, {}, false},
      {"a name", {renamed, button}, false, {}, true},
      {"a description", {described, button}, false, {}, true},
      {"two cells", {slid, button}, false, {2, 3}, false},
      {"one cell more", {wider, button}, true, {}, false},
      {"other columns", {otherColumns, button}, true, {}, false},
      {"another role", {asList, button}, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own model and is compared with the same starting description, so no case
    // depends on the ones before it.
    ReaderModel m;
    const ReaderUpdate before = m.update({grid, button}, {});
    const ReaderUpdate u = m.update(c.parts, {});
    // Role, column count and number of items decide whether a part is kept. Five cells instead of
    // four give a new id, while new cell texts, a new name or a new description keep the old one.
    EXPECT_EQ(u.parts[0].made, c.madeAgain);
    EXPECT_FALSE(u.parts[1].made) << "the button stays";
    EXPECT_EQ(u.parts[1].id, before.parts[1].id);
    if (c.madeAgain) {
      EXPECT_NE(u.parts[0].id, before.parts[0].id);
      // The list holds the old grid's id and nothing else, so the button must not be reported as
      // gone when its neighbour is replaced.
      EXPECT_EQ(u.gone, std::vector<int>{before.parts[0].id});
    } else {
      EXPECT_EQ(u.parts[0].id, before.parts[0].id);
      EXPECT_TRUE(u.gone.empty());
      EXPECT_EQ(u.parts[0].changedItems, c.changedItems);
      // This flag covers the description as well as the name: the row that alters just the
      // description expects it too.
      EXPECT_EQ(u.parts[0].renamed, c.renamed);
    }
  }
}

TEST(ReaderModel, TheFocusIsOnTheFocusedControlElseOnTheFirstFocusedItem) {
  struct Case {
    const char* what;
    std::vector<AccessiblePart> parts;
    int part;  // index of the part with the focus, -1: none
    int item;
  };
  // In the first row the board has a current cell as well, but the button's focused flag wins. In
  // the fourth, index 5 lies past a list of one item, so neither a part nor an item has the focus.
  const Case cases[] = {
      {"the button has the form's focus", {Part(Role::Grid, "Board", {"1", "2"}, 1), Part(Role::Button, "B", {}, -1, true)}, 1, -1},
      {"no control has it: the board's cell", {Part(Role::Text, "Label"), Part(Role::Grid, "Board", {"1", "2"}, 1)}, 1, 1},
      {"a focused control's item", {Part(Role::List, "Pieces", {"a", "b", "c"}, 2, true)}, 0, 2},
      {"an item past the end is none", {Part(Role::List, "Pieces", {"a"}, 5)}, -1, -1},
      {"nothing takes it", {Part(Role::Text, "Label", {"x"})}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderModel model;
    const ReaderUpdate u = model.update(c.parts, {});
    // The update names the part by its id, with 0 for none, while the table holds an index. The
    // index is looked up only when it is not negative.
    EXPECT_EQ(u.focus.part, c.part < 0 ? 0 : u.parts[static_cast<size_t>(c.part)].id);
    EXPECT_EQ(u.focus.item, c.item);
  }

  // The focus moving within a part is a move; staying is not, whatever else changes.
  ReaderModel model;
  model.update({Part(Role::Grid, "Board", {"1", "blank"}, 0)}, {});
  // The two cells swap texts and something is announced, but the current item is still 0 of the
  // same part, so the focus has not moved.
  EXPECT_FALSE(model.update({Part(Role::Grid, "Board", {"blank", "1"}, 0)}, {"Tile 1 slid left."}).focusMoved);
  const ReaderUpdate moved = model.update({Part(Role::Grid, "Board", {"1", "blank"}, 1)}, {});
  EXPECT_TRUE(moved.focusMoved);
  EXPECT_EQ(moved.focus.item, 1);
}

TEST(ReaderModel, ABoxIsDescribedByItsTextAndAnnouncementsPassInOrder) {
  ReaderModel box(true);
  const auto ok = Part(Role::Button, "OK", {}, -1, true);
  // The text part's items are the lines of the box, joined with a newline into one string.
  const ReaderUpdate first = box.update({Part(Role::Text, "Text", {"Cannot open", "the file"}), ok}, {"a", "b"});
  EXPECT_TRUE(first.boxTextChanged);
  EXPECT_EQ(first.boxText, "Cannot open\nthe file");
  EXPECT_EQ(first.announcements, (std::vector<std::string>{"a", "b"}));
  // The text is compared with that of the update before, so repeating the same lines is no change.
  EXPECT_FALSE(box.update({Part(Role::Text, "Text", {"Cannot open", "the file"}), ok}, {}).boxTextChanged);
  EXPECT_TRUE(box.update({Part(Role::Text, "Text", {"Other", "words"}), ok}, {}).boxTextChanged);

  ReaderModel window;
  const ReaderUpdate plain = window.update({Part(Role::Text, "Label", {"words"})}, {});
  EXPECT_FALSE(plain.boxTextChanged);
  EXPECT_TRUE(plain.boxText.empty()) << "a window that is no box has no box text";
}

// What a screen reader that starts listening late is given: everything as it stands, made anew.
TEST(ReaderModel, WhatStandsIsWholeForALateListener) {
  ReaderModel box(true);
  box.update({Part(Role::Text, "Text", {"Hello"}), Part(Role::Button, "OK", {}, -1, true)}, {});
  // This update repeats the one before, so by itself it reports no new text and no newly made
  // parts. That makes it a real test of Standing, which has to set those marks again.
  const ReaderUpdate latest = box.update({Part(Role::Text, "Text", {"Hello"}), Part(Role::Button, "OK", {}, -1, true)},
                                         {"said before"});
  const ReaderUpdate whole = ReaderModel::Standing(latest);
  // The ids stay the same, so later updates still refer to the parts the late listener was given.
  EXPECT_EQ(Ids(whole), Ids(latest));
  for (const auto& p : whole.parts) EXPECT_TRUE(p.made);
  EXPECT_TRUE(whole.gone.empty());
  EXPECT_TRUE(whole.boxTextChanged);
  EXPECT_EQ(whole.boxText, "Hello");
  EXPECT_EQ(whole.focus, latest.focus);
  EXPECT_TRUE(whole.focusMoved);
  EXPECT_TRUE(whole.announcements.empty()) << "what was said is not said again";
}

}  // namespace
