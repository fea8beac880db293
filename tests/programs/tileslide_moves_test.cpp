// Sliding tiles with the mouse in tileslide: the pick, the four edge tests, the odd exchanges the
// rules allow, presses off the board during a capture, and the congratulation on release.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

constexpr int _ = kBlank;

// The solved board with the blank moved to (c, r) and the tile that was there put in the corner.
Rows BlankAt(int c, int r) {
  Rows rows = kInOrder;
  std::swap(rows[r - 1][c - 1], rows[3][3]);
  return rows;
}

class MovesTest : public TileslideTest {
 protected:
  void SetUp() override {
    TileslideTest::SetUp();
    Deal();
  }

  // Numbers and screen as they are now, to show later that nothing changed.
  struct Snapshot {
    Rows numbers;
    tk::Surface shown;
  };
  Snapshot Take() const { return {NumbersOnBoard(), Shown()}; }
  ::testing::AssertionResult Unchanged(const Snapshot& s) const {
    if (NumbersOnBoard() != s.numbers)
      return ::testing::AssertionFailure() << "the board changed to\n" << Describe(NumbersOnBoard());
    return tk_test::SameSurface(s.shown, Shown());
  }
};

TEST_F(MovesTest, NothingMovesBeforeTheFirstPress) {
  Arrange(BlankAt(3, 2));
  // A pick left over in the other variables must not count while nothing has been picked.
  cellColumn = cellRow = 2;
  cellLeft = cellTop = 50;
  const Snapshot before = Take();
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 200; x += 7) MoveTo(x, y);
  MoveTo(140, 75, tk::kLeftHeld);
  EXPECT_TRUE(Unchanged(before));
}

// Each row picks a cell with the blank next to it and points at one spot. Rightward and downward
// need the pointer past the first pixel of the neighbour; leftward and upward take its last pixel.
// Every row runs with the left button held (a capture) and again with no button held after the
// release: movement acts either way, the pick outliving its release. The press lands 10 pixels into
// the picked cell unless a row puts it on the cell's first or last pixel column or row.
TEST_F(MovesTest, EdgesInAllFourDirections) {
  struct Case {
    const char* name;
    int pickC, pickR, blankC, blankR;
    int x, y;
    bool exchanges;
    int pressInX = 10, pressInY = 10;  // where in the picked cell the press lands
  };
  const std::vector<Case> cases = {
      {"right, first column of the neighbour (cellLeft + 50)", 2, 2, 3, 2, 100, 75, false},
      {"right, second column (cellLeft + 51)", 2, 2, 3, 2, 101, 75, true},
      {"right, last column", 2, 2, 3, 2, 149, 99, true},
      {"right from the board's first column", 1, 1, 2, 1, 50, 25, false},
      {"right from the board's first column, one further", 1, 1, 2, 1, 51, 25, true},
      {"left, last column of the neighbour (cellLeft - 1)", 3, 2, 2, 2, 99, 75, true},
      {"left, first column of the neighbour", 3, 2, 2, 2, 50, 50, true},
      {"left into the board's first column", 2, 4, 1, 4, 49, 199, true},
      {"down, first row of the neighbour (cellTop + 50)", 2, 2, 2, 3, 75, 100, false},
      {"down, second row (cellTop + 51)", 2, 2, 2, 3, 75, 101, true},
      {"down into the board's last row", 3, 3, 3, 4, 149, 151, true},
      {"up, last row of the neighbour (cellTop - 1)", 2, 3, 2, 2, 75, 99, true},
      {"up into the board's first row", 4, 2, 4, 1, 150, 0, true},
      {"past the edge but over a tile, not the blank", 2, 2, 4, 2, 125, 75, false},
      {"over the blank but not past an edge of the pick", 2, 2, 2, 2, 75, 75, false},
      {"right, picked on its first pixel column (X = 50)", 2, 2, 3, 2, 101, 75, true, 0, 10},
      {"right, picked on its last pixel column (X = 99)", 2, 2, 3, 2, 101, 75, true, 49, 10},
      {"right, picked on the board's first column's last pixel (X = 49)", 1, 1, 2, 1, 51, 25, true, 49, 10},
      {"left, picked on its first pixel column (X = 100)", 3, 2, 2, 2, 99, 75, true, 0, 10},
      {"left, picked on its last pixel column (X = 149)", 3, 2, 2, 2, 99, 75, true, 49, 10},
      {"left, picked on the board's last column's first pixel (X = 150)", 4, 3, 3, 3, 149, 125, true, 0, 10},
      {"down, picked on its first pixel row (Y = 50)", 2, 2, 2, 3, 75, 101, true, 10, 0},
      {"down, picked on its last pixel row (Y = 99)", 2, 2, 2, 3, 75, 101, true, 10, 49},
      {"down, picked on the board's first row's last pixel (Y = 49)", 1, 1, 1, 2, 25, 51, true, 10, 49},
      {"up, picked on its first pixel row (Y = 100)", 2, 3, 2, 2, 75, 99, true, 10, 0},
      {"up, picked on its last pixel row (Y = 149)", 2, 3, 2, 2, 75, 99, true, 10, 49},
      {"up, picked on the board's last row's first pixel (Y = 150)", 3, 4, 3, 3, 125, 149, true, 10, 0},
  };
  for (const bool held : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (held ? ", button held" : ", no button held"));
      Arrange(BlankAt(c.blankC, c.blankR));
      const int picked = board[c.pickC][c.pickR]->number;
      const Snapshot before = Take();
      const int pressX = (c.pickC - 1) * kCell + c.pressInX, pressY = (c.pickR - 1) * kCell + c.pressInY;
      Down(pressX, pressY);
      if (!held) Up(pressX, pressY);
      ASSERT_TRUE(Unchanged(before)) << "a press and a release move nothing";
      MoveTo(c.x, c.y, held ? unsigned{tk::kLeftHeld} : 0u);
      if (held) Up(c.x, c.y);
      if (c.exchanges) {
        EXPECT_EQ(board[c.pickC][c.pickR]->number, kBlank);
        EXPECT_EQ(board[c.blankC][c.blankR]->number, picked);
        EXPECT_TRUE(ScreenMatchesBoard());
        // The blank is now where the pick is, so further movement there changes nothing.
        const Snapshot after = Take();
        MoveTo(c.x, c.y);
        MoveTo((c.pickC - 1) * kCell + 25, (c.pickR - 1) * kCell + 25);
        EXPECT_TRUE(Unchanged(after));
      } else {
        EXPECT_TRUE(Unchanged(before));
      }
    }
  }
  EXPECT_EQ(Congratulations(), 0);
}

// The partner is chosen by direction alone: with the blank two cells away, the picked tile and its
// neighbour change places at every report over the blank, and the blank stays where it is.
TEST_F(MovesTest, PickedTileAndItsNeighbourChangePlacesBackAndForth) {
  struct Case {
    const char* name;
    int pickC, pickR, neighbourC, neighbourR, blankC, blankR;
  };
  const std::vector<Case> cases = {
      {"rightward", 1, 2, 2, 2, 3, 2},
      {"leftward", 4, 1, 3, 1, 1, 1},
      {"downward", 3, 1, 3, 2, 3, 4},
      {"upward", 2, 4, 2, 3, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arrange(BlankAt(c.blankC, c.blankR));
    Tkocka* picked = board[c.pickC][c.pickR];
    Tkocka* neighbour = board[c.neighbourC][c.neighbourR];
    ClickAt((c.pickC - 1) * kCell + 25, (c.pickR - 1) * kCell + 25);
    for (int report = 1; report <= 5; report++) {
      MoveTo((c.blankC - 1) * kCell + 20 + report, (c.blankR - 1) * kCell + 20 + report);
      const bool swapped = report % 2 == 1;
      ASSERT_EQ(board[c.pickC][c.pickR], swapped ? neighbour : picked) << "report " << report;
      ASSERT_EQ(board[c.neighbourC][c.neighbourR], swapped ? picked : neighbour) << "report " << report;
      ASSERT_EQ(board[c.blankC][c.blankR]->number, kBlank);
      ASSERT_TRUE(ScreenMatchesBoard());
    }
  }
}

// With the blank diagonal to the pick, the horizontal exchange and then the vertical one both use
// the picked cell: three tiles go round and the blank stays. Three reports bring them back.
TEST_F(MovesTest, WithTheBlankDiagonalThreeTilesChangePlaces) {
  struct Case {
    const char* name;
    Rows before, after;
  };
  // The pick is always (2, 2).
  const std::vector<Case> cases = {
      {"down and right",
       {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, _, 12}, {13, 14, 15, 11}}},
       {{{1, 2, 3, 4}, {5, 10, 6, 8}, {9, 7, _, 12}, {13, 14, 15, 11}}}},
      {"up and left",
       {{{_, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 1}}},
       {{{_, 5, 3, 4}, {6, 2, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 1}}}},
      {"up and right",
       {{{1, 2, _, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 3}}},
       {{{1, 7, _, 4}, {5, 2, 6, 8}, {9, 10, 11, 12}, {13, 14, 15, 3}}}},
      {"down and left",
       {{{1, 2, 3, 4}, {5, 6, 7, 8}, {_, 10, 11, 12}, {13, 14, 15, 9}}},
       {{{1, 2, 3, 4}, {6, 10, 7, 8}, {_, 5, 11, 12}, {13, 14, 15, 9}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Arrange(c.before);
    int blankC = 0, blankR = 0;
    for (int col = 1; col <= 4; col++)
      for (int row = 1; row <= 4; row++)
        if (c.before[row - 1][col - 1] == _) blankC = col, blankR = row;
    Down(60, 60);
    MoveTo((blankC - 1) * kCell + 25, (blankR - 1) * kCell + 25, tk::kLeftHeld);
    EXPECT_EQ(NumbersOnBoard(), c.after) << Describe(NumbersOnBoard());
    EXPECT_TRUE(ScreenMatchesBoard());
    MoveTo((blankC - 1) * kCell + 26, (blankR - 1) * kCell + 26, tk::kLeftHeld);
    MoveTo((blankC - 1) * kCell + 27, (blankR - 1) * kCell + 27, tk::kLeftHeld);
    EXPECT_EQ(NumbersOnBoard(), c.before) << Describe(NumbersOnBoard());
    EXPECT_TRUE(ScreenMatchesBoard());
    Up(0, 0);
  }
}

TEST_F(MovesTest, APressOnTheBlankMovesNothing) {
  Arrange(BlankAt(2, 3));
  const Snapshot before = Take();
  for (const bool held : {true, false}) {
    Down(60, 110);
    if (!held) Up(60, 110);
    for (int y = -20; y < 220; y += 6)
      for (int x = -20; x < 220; x += 6) MoveTo(x, y, held ? unsigned{tk::kLeftHeld} : 0u);
    if (held) Up(219, 219);
  }
  EXPECT_TRUE(Unchanged(before));
}

// A left press on a tile captures the pointer; a press of another button then reaches Image1 from
// anywhere. Off the board, that press picks no place: the pointer over the blank then exchanges
// nothing (also for the first pick, which it replaced) until the next press on the board. The far
// points are those whose column or row would wrap round onto the board in eight bits.
TEST_F(MovesTest, PressesOffTheBoardDuringACapturePickNothing) {
  struct Case {
    int x, y;
    tk::MouseButton button;
  };
  const std::vector<Case> cases = {
      {-1, 75, tk::MouseButton::Right},         {-49, 75, tk::MouseButton::Middle},
      {-50, 75, tk::MouseButton::Right},        {75, -1, tk::MouseButton::Right},
      {75, -49, tk::MouseButton::Middle},       {200, 75, tk::MouseButton::Right},
      {249, 75, tk::MouseButton::Right},        {75, 200, tk::MouseButton::Middle},
      {300, 300, tk::MouseButton::Right},       {-1, -1, tk::MouseButton::Right},
      {-12750, 75, tk::MouseButton::Right},     {12810, 75, tk::MouseButton::Middle},
      {75, -12750, tk::MouseButton::Right},     {75, 12810, tk::MouseButton::Right},
      {-12750, -12750, tk::MouseButton::Right}, {12810, 12810, tk::MouseButton::Middle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "press at " << c.x << ", " << c.y);
    Arrange(BlankAt(3, 4));
    const Snapshot before = Take();
    Down(75, 75);  // tile 6: the pointer over the blank would exchange it with tiles 7 and 10
    Down(c.x, c.y, c.button, tk::kLeftHeld);
    ASSERT_TRUE(cellPicked);
    Up(c.x, c.y, c.button, tk::kLeftHeld);
    // Checked after every report: repeated exchanges can come back round to the start.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{125, 175}, {101, 151}, {149, 199}}) {
      MoveTo(x, y, tk::kLeftHeld);
      ASSERT_TRUE(Unchanged(before)) << "moved to " << x << ", " << y;
    }
    Up(125, 175);
    MoveTo(110, 190);
    EXPECT_TRUE(Unchanged(before));
    // The next press on the board picks again.
    Down(125, 125);
    MoveTo(125, 175, tk::kLeftHeld);
    Up(125, 175);
    EXPECT_EQ(board[3][3]->number, kBlank);
    EXPECT_EQ(board[3][4]->number, 11);
    EXPECT_TRUE(ScreenMatchesBoard());
  }
}

TEST_F(MovesTest, GratulujemOnEveryReleaseWithTheBoardInOrder) {
  Arrange(BlankAt(3, 4));  // tile 15 in the corner, one slide from order
  ClickAt(10, 10);
  ClickAt(175, 175, tk::MouseButton::Right);
  EXPECT_EQ(Congratulations(), 0);

  // The slide that orders the board: no box until the button comes up.
  Down(175, 175);
  MoveTo(140, 175, tk::kLeftHeld);
  ASSERT_EQ(NumbersOnBoard(), kInOrder) << Describe(NumbersOnBoard());
  EXPECT_EQ(Congratulations(), 0);
  Up(140, 175);
  ASSERT_EQ(app->Messages().size(), 1u);
  EXPECT_EQ(app->Messages()[0].Text, "Gratulujem.");
  EXPECT_EQ(app->Messages()[0].Caption, Application->Title);

  // Again at each release that leaves it in order, whichever button and wherever it is let go.
  ClickAt(30, 30);
  EXPECT_EQ(Congratulations(), 2);
  ClickAt(30, 30, tk::MouseButton::Right);
  EXPECT_EQ(Congratulations(), 3);
  ClickAt(199, 199, tk::MouseButton::Middle);
  EXPECT_EQ(Congratulations(), 4);
  Down(10, 10);
  Up(-40, 300);  // the capture brings this release to Image1
  EXPECT_EQ(Congratulations(), 5);
  MoveTo(100, 100);
  EXPECT_EQ(Congratulations(), 5) << "movement never congratulates";

  // Out of order again: no more boxes.
  Down(125, 175);
  MoveTo(180, 175, tk::kLeftHeld);
  ASSERT_EQ(NumbersOnBoard(), BlankAt(3, 4));
  Up(180, 175);
  ClickAt(10, 10);
  EXPECT_EQ(Congratulations(), 5);
  EXPECT_EQ(app->Messages().size(), 5u) << "and no other box";
}

}  // namespace
}  // namespace tileslide_test
