// What tileslide tells screen readers: the board as a 4 x 4 grid of named cells, kept in step with
// every slide, its focus on the cell the last move concerns, and which tile slid which way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

class ScreenReaderTest : public TileslideTest {
 protected:
  void SetUp() override {
    TileslideTest::SetUp();
    Deal();
  }
  void Press(tk::Key key) {
    app->backend().key(Form1->Window(), key);
    app->Process();
  }
  // The board's cells as the window last described them, written as the board looks.
  std::vector<std::string> DescribedCells() const {
    const auto* parts = app->backend().description(Form1->Window());
    if (!parts) return {};
    for (const auto& p : *parts) {
      if (p.control != "Image1") continue;
      EXPECT_EQ(p.role, tk::AccessiblePart::Role::Grid);
      EXPECT_EQ(p.name, "Board");
      EXPECT_EQ(p.columns, 4);
      return p.items;
    }
    return {};
  }
  static std::vector<std::string> CellsOf(const Rows& rows) {
    std::vector<std::string> cells;
    for (const auto& row : rows)
      for (int n : row) cells.push_back(n == kBlank ? "blank" : std::to_string(n));
    return cells;
  }
  // The cell that has the screen reader's focus, row by row from 0 (-1: none).
  int FocusedCell() const {
    const auto [control, item] = app->backend().readerFocus(Form1->Window());
    return control == "Image1" ? item : -1;
  }
  std::vector<std::string> Announced() const {
    std::vector<std::string> texts;
    for (const auto& a : app->backend().announcements()) texts.push_back(a.text);
    return texts;
  }
};

TEST_F(ScreenReaderTest, TheDealIsDescribedCellByCell) {
  EXPECT_EQ(DescribedCells(), CellsOf(NumbersOnBoard()));
  EXPECT_TRUE(Announced().empty());
  // The focus is on a tile beside the blank: the one Left would slide, where there is one.
  const auto cells = DescribedCells();
  const int blank = static_cast<int>(std::find(cells.begin(), cells.end(), "blank") - cells.begin());
  const int expected = blank % 4 < 3 ? blank + 1 : blank - 1;
  EXPECT_EQ(FocusedCell(), expected) << "blank at " << blank;
}

// Each arrow with the blank in the middle, then a mouse slide: the description follows the board and
// the tile that moved is announced with its way. A key that moves nothing says nothing.
TEST_F(ScreenReaderTest, EachSlideIsDescribedAndAnnounced) {
  // The blank at (2, 2), the 6 at the corner.
  Rows start = kInOrder;
  std::swap(start[1][1], start[3][3]);
  struct Case {
    tk::Key key;
    const char* said;
  };
  const Case cases[] = {{tk::Key::Left, "Tile 7 slid left."},
                        {tk::Key::Right, "Tile 5 slid right."},
                        {tk::Key::Up, "Tile 10 slid up."},
                        {tk::Key::Down, "Tile 2 slid down."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Arrange(start);
    Press(c.key);
    EXPECT_EQ(DescribedCells(), CellsOf(NumbersOnBoard()));
    EXPECT_EQ(Announced().back(), c.said);
    EXPECT_EQ(FocusedCell(), 5) << "the focus follows the tile into the old blank";
  }

  // From the solved board Left finds no tile beyond the blank.
  Arrange(kInOrder);
  const std::size_t said = Announced().size();
  Press(tk::Key::Left);
  EXPECT_EQ(Announced().size(), said);

  // The mouse: press on the 15, come onto the blank beyond its right edge.
  Down(2 * kCell + 10, 3 * kCell + 10);
  MoveTo(3 * kCell + 10, 3 * kCell + 10, tk::kLeftHeld);
  Up(3 * kCell + 10, 3 * kCell + 10);
  EXPECT_EQ(Announced().back(), "Tile 15 slid right.");
  EXPECT_EQ(DescribedCells(), CellsOf(NumbersOnBoard()));
  EXPECT_EQ(DescribedCells()[14], "blank");
  EXPECT_EQ(FocusedCell(), 15);
}

// With the blank diagonal to the picked tile, the mouse rules exchange the picked place with its
// neighbour across and then with the one below, neither of them the blank: each exchange is said.
TEST_F(ScreenReaderTest, ADiagonalMoveSaysBothExchanges) {
  Arrange(kInOrder);
  // The 11 at (3, 3); the blank at (4, 4) lies diagonal to it.
  Down(2 * kCell + 10, 2 * kCell + 10);
  MoveTo(3 * kCell + 10, 3 * kCell + 10, tk::kLeftHeld);
  const auto said = Announced();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "Tiles 11 and 12 changed places.");
  EXPECT_EQ(said[1], "Tiles 12 and 15 changed places.");
  EXPECT_EQ(DescribedCells(), CellsOf(NumbersOnBoard()));
}

}  // namespace
}  // namespace tileslide_test
