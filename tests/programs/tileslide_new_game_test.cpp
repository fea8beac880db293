// A new game and taking moves back in tileslide: F2 and Ctrl+N deal anew as the start deals, Ctrl+Z
// takes back the last move (the exchanges of one input together), Ctrl+Shift+Z and Ctrl+Y make it
// again, and none of them shows a box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

// The deals of two clock readings (tileslide_board_test works them out from the generator).
constexpr tk::TimeOfDay kMidnight{0, 0, 0, 0};
constexpr Rows kMidnightDeal = {{{1, 11, 2, 12}, {14, 6, 8, kBlank}, {4, 3, 15, 9}, {5, 7, 13, 10}}};
constexpr tk::TimeOfDay kAfternoon{12, 34, 56, 789};
constexpr Rows kAfternoonDeal = {{{8, 12, 3, 10}, {5, 2, kBlank, 4}, {6, 9, 15, 7}, {1, 13, 11, 14}}};

struct Shortcut {
  const char* name;
  tk::Key key;
  unsigned shift;
};
constexpr Shortcut kNewGame[] = {{"F2", tk::Key::F2, 0}, {"Ctrl+N", tk::Key::N, tk::kCtrl}};
constexpr Shortcut kUndo{"Ctrl+Z", tk::Key::Z, tk::kCtrl};
constexpr Shortcut kRedo[] = {{"Ctrl+Shift+Z", tk::Key::Z, tk::kCtrl | tk::kShift},
                              {"Ctrl+Y", tk::Key::Y, tk::kCtrl}};

class NewGameTest : public TileslideTest {
 protected:
  void Press(tk::Key key, unsigned shift = 0) {
    app->backend().key(Form1->Window(), key, shift);
    app->Process();
  }
  void Press(const Shortcut& s) { Press(s.key, s.shift); }
  std::vector<std::string> Announced() const {
    std::vector<std::string> texts;
    for (const auto& a : app->backend().announcements()) texts.push_back(a.text);
    return texts;
  }
  // Slides a tile into the blank with the mouse: a press on it, the pointer onto the blank.
  void SlideByMouse(int c, int r, int blankC, int blankR) {
    Down((c - 1) * kCell + 25, (r - 1) * kCell + 25);
    MoveTo((blankC - 1) * kCell + 25, (blankR - 1) * kCell + 25, tk::kLeftHeld);
    Up((blankC - 1) * kCell + 25, (blankR - 1) * kCell + 25);
  }
};

// After moves by the mouse and by keys, each new-game key deals the board a fresh start deals at the
// clock's reading, and the window shows just what a fresh start shows; the pick of the mouse rules
// goes with the old game, and the moves to take back too.
TEST_F(NewGameTest, F2AndCtrlNDealAnewAsAFreshStartDeals) {
  Deal(kAfternoon);
  ASSERT_EQ(NumbersOnBoard(), kAfternoonDeal);
  const tk::Surface freshAfternoon = app->Screen(Form1);
  for (const Shortcut& key : kNewGame) {
    SCOPED_TRACE(key.name);
    Fresh();
    Deal(kMidnight);
    ASSERT_EQ(NumbersOnBoard(), kMidnightDeal);
    // The 8 slides right into the blank at (4, 2), by the mouse; Up slides the 15 below it up.
    SlideByMouse(3, 2, 4, 2);
    Press(tk::Key::Up);
    ASSERT_EQ(NumbersOnBoard()[1], (std::array<int, 4>{14, 6, 15, 8}));
    Down(60, 10);  // picks the 11 at (2, 1) and keeps the button down
    clock = kAfternoon;
    Press(key);
    EXPECT_EQ(NumbersOnBoard(), kAfternoonDeal) << Describe(NumbersOnBoard());
    EXPECT_TRUE(ScreenMatchesBoard());
    EXPECT_TRUE(tk_test::SameSurface(freshAfternoon, app->Screen(Form1)));
    EXPECT_FALSE(cellPicked) << "the old game's pick";
    // Onto the new blank at (3, 2), right of and below the cell picked in the old game: nothing moves.
    MoveTo(125, 75, tk::kLeftHeld);
    Up(125, 75);
    EXPECT_EQ(NumbersOnBoard(), kAfternoonDeal);
    Press(kUndo);
    EXPECT_EQ(NumbersOnBoard(), kAfternoonDeal) << "the old game's moves are not taken back";
    EXPECT_TRUE(app->Messages().empty());
    EXPECT_EQ(Announced().back(), "Nothing to undo.");
  }
}

// Moves by the mouse and by keys taken back one by one, then made again with either key; a move made
// after an undo leaves nothing to redo. The screen follows the board throughout, and every step is
// announced.
TEST_F(NewGameTest, UndoTakesMovesBackInTurnAndRedoMakesThemAgain) {
  Deal(kMidnight);
  std::vector<Rows> boards = {NumbersOnBoard()};
  SlideByMouse(3, 2, 4, 2);  // the 8 right
  boards.push_back(NumbersOnBoard());
  Press(tk::Key::Up);  // the 15 up
  boards.push_back(NumbersOnBoard());
  Press(tk::Key::Right);  // the 3 right
  boards.push_back(NumbersOnBoard());
  ASSERT_EQ(boards.back()[2], (std::array<int, 4>{4, kBlank, 3, 9}));

  for (const Shortcut& redo : kRedo) {
    SCOPED_TRACE(redo.name);
    for (int k = 3; k >= 1; --k) {
      Press(kUndo);
      ASSERT_EQ(NumbersOnBoard(), boards[k - 1]) << "undo " << 4 - k << "\n" << Describe(NumbersOnBoard());
      ASSERT_TRUE(ScreenMatchesBoard());
    }
    Press(kUndo);
    EXPECT_EQ(NumbersOnBoard(), boards[0]) << "nothing more to take back";
    EXPECT_EQ(Announced().back(), "Nothing to undo.");
    for (int k = 1; k <= 3; ++k) {
      Press(redo);
      ASSERT_EQ(NumbersOnBoard(), boards[k]) << "redo " << k << "\n" << Describe(NumbersOnBoard());
      ASSERT_TRUE(ScreenMatchesBoard());
    }
    Press(redo);
    EXPECT_EQ(NumbersOnBoard(), boards[3]);
    EXPECT_EQ(Announced().back(), "Nothing to redo.");
  }
  const size_t before = Announced().size();
  Press(kUndo);
  Press(kRedo[1]);
  const std::vector<std::string> said = Announced();
  EXPECT_EQ(std::vector<std::string>(said.begin() + before, said.end()),
            (std::vector<std::string>{"Move undone.", "Tile 3 slid left.", "Move redone.", "Tile 3 slid right."}));
  // A move after an undo: what was taken back cannot be made again.
  Press(kUndo);
  Press(tk::Key::Down);  // the 15 above the blank at (3, 3) down
  const Rows after = NumbersOnBoard();
  Press(kRedo[0]);
  EXPECT_EQ(NumbersOnBoard(), after);
  EXPECT_EQ(Announced().back(), "Nothing to redo.");
  EXPECT_TRUE(app->Messages().empty());
}

// A pointer report over the blank diagonal to the picked cell makes two exchanges (three tiles change
// places); one undo takes both back.
TEST_F(NewGameTest, TheExchangesOfOneMoveReportAreTakenBackTogether) {
  Deal(kMidnight);
  // The blank at (4, 2); the 12 at (4, 1) is its neighbour above, the 2 at (3, 1) diagonal to it.
  Down(2 * kCell + 25, 25);                                  // picks (3, 1)
  MoveTo(3 * kCell + 25, kCell + 25, tk::kLeftHeld);         // onto the blank, right of and below it
  Up(3 * kCell + 25, kCell + 25);
  const Rows moved = NumbersOnBoard();
  ASSERT_NE(moved, kMidnightDeal);
  ASSERT_EQ(moved[1][3], kBlank) << "the blank stays\n" << Describe(moved);
  Press(kUndo);
  EXPECT_EQ(NumbersOnBoard(), kMidnightDeal) << Describe(NumbersOnBoard());
  EXPECT_TRUE(ScreenMatchesBoard());
  Press(kRedo[1]);
  EXPECT_EQ(NumbersOnBoard(), moved);
  EXPECT_TRUE(ScreenMatchesBoard());
}

// The box a move into order showed is not taken back, nor shown again by an undo or a redo; the next
// release with the tiles in order shows it, as every release does.
TEST_F(NewGameTest, UndoAndRedoShowNoBox) {
  Deal();
  Rows start = kInOrder;
  std::swap(start[2][3], start[3][3]);  // the blank at (4, 3), the 12 below it
  Arrange(start);
  Press(tk::Key::Up);
  ASSERT_EQ(NumbersOnBoard(), kInOrder);
  ASSERT_EQ(Congratulations(), 1);
  Press(kUndo);
  EXPECT_EQ(NumbersOnBoard(), start);
  Press(kRedo[0]);
  EXPECT_EQ(NumbersOnBoard(), kInOrder);
  EXPECT_EQ(Congratulations(), 1);
  ClickAt(10, 10);
  EXPECT_EQ(Congratulations(), 2);
}

// Letters without Ctrl, Ctrl with Alt, and Ctrl+Shift+Y or N are none of these keys.
TEST_F(NewGameTest, OtherCombinationsChangeNothing) {
  Deal(kMidnight);
  SlideByMouse(3, 2, 4, 2);
  const Rows moved = NumbersOnBoard();
  const tk::Surface shown = Shown();
  clock = kAfternoon;
  const std::pair<tk::Key, unsigned> others[] = {
      {tk::Key::N, 0},      {tk::Key::Z, 0},      {tk::Key::Y, 0},      {tk::Key::Z, tk::kShift},
      {tk::Key::Z, tk::kCtrl | tk::kAlt}, {tk::Key::N, tk::kCtrl | tk::kShift}, {tk::Key::F2, tk::kCtrl},
      {tk::Key::Y, tk::kCtrl | tk::kAlt}};
  for (const auto& [key, shift] : others) Press(key, shift);
  EXPECT_EQ(NumbersOnBoard(), moved);
  EXPECT_TRUE(tk_test::SameSurface(shown, Shown()));
  EXPECT_EQ(movesMade.size(), 1u);
}

}  // namespace
}  // namespace tileslide_test
