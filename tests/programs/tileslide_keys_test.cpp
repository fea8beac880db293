// Sliding tiles by keyboard in tileslide: each arrow at each place of the blank, the congratulation
// after a key move, and the keys and drops that change nothing.
#include <gtest/gtest.h>

#include <utility>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

struct Arrow {
  tk::Key key;
  const char* name;
  int dc, dr;  // where the tile that slides lies, seen from the blank: on the side away from the arrow
};
constexpr Arrow kArrows[] = {
    {tk::Key::Left, "Left", 1, 0},
    {tk::Key::Right, "Right", -1, 0},
    {tk::Key::Up, "Up", 0, 1},
    {tk::Key::Down, "Down", 0, -1},
};

class KeysTest : public TileslideTest {
 protected:
  void SetUp() override {
    TileslideTest::SetUp();
    Deal();
  }
  void Press(tk::Key key, unsigned shift = 0) {
    app->backend().key(Form1->Window(), key, shift);
    app->Process();
  }
};

// The solved board with the blank moved to (c, r) and the tile that was there put in the corner.
Rows BlankAt(int c, int r) {
  Rows rows = kInOrder;
  std::swap(rows[r - 1][c - 1], rows[3][3]);
  return rows;
}

// Every arrow with the blank at every place: the tile beside the blank on the side away from the
// arrow takes the blank's place and both cells show it; at the board's edge nothing moves and nothing
// is drawn. Half the rows hold Shift, which changes nothing. A move that leaves the tiles in order
// congratulates once (two rows do: the blank beside its corner, the arrow bringing it home).
TEST_F(KeysTest, EachArrowAtEachBlankSlidesTheTileOnTheFarSideOrNothingAtTheEdge) {
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 4; ++r)
      for (const Arrow& a : kArrows) {
        SCOPED_TRACE(::testing::Message() << a.name << " with the blank at (" << c << ", " << r << ")");
        const Rows before = BlankAt(c, r);
        Arrange(before);
        Rows expected = before;
        const int tc = c + a.dc, tr = r + a.dr;
        const bool moves = tc >= 1 && tc <= 4 && tr >= 1 && tr <= 4;
        if (moves) std::swap(expected[r - 1][c - 1], expected[tr - 1][tc - 1]);
        const int congratulated = Congratulations();
        const int presents = app->backend().presentCount();

        Press(a.key, (c + r) % 2 ? tk::kShift : 0u);

        EXPECT_EQ(NumbersOnBoard(), expected) << "expected\n"
                                              << Describe(expected) << "got\n"
                                              << Describe(NumbersOnBoard());
        EXPECT_TRUE(ScreenMatchesBoard());
        EXPECT_EQ(Congratulations() - congratulated, moves && expected == kInOrder ? 1 : 0);
        if (!moves) {
          EXPECT_EQ(app->backend().presentCount(), presents) << "nothing to draw";
        }
      }
}

TEST_F(KeysTest, AKeyMoveIntoOrderCongratulatesAndAKeyThatMovesNothingSaysNothing) {
  Arrange(kInOrder);
  const tk::Surface solved = Shown();
  // From the solved board Left and Up find no tile beyond the blank.
  Press(tk::Key::Left);
  Press(tk::Key::Up);
  EXPECT_EQ(NumbersOnBoard(), kInOrder);
  EXPECT_EQ(Congratulations(), 0);
  // Out of order and back: only the move that puts the tiles in order congratulates.
  Press(tk::Key::Down);
  EXPECT_EQ(NumbersOnBoard()[2][3], kBlank);
  Press(tk::Key::Right);
  EXPECT_EQ(NumbersOnBoard()[2], (std::array<int, 4>{9, 10, kBlank, 11}));
  EXPECT_EQ(Congratulations(), 0);
  Press(tk::Key::Left);
  Press(tk::Key::Up);
  EXPECT_EQ(NumbersOnBoard(), kInOrder);
  EXPECT_EQ(Congratulations(), 1);
  ASSERT_EQ(app->Messages().size(), 1u);
  EXPECT_EQ(app->Messages()[0].Caption, Application->Title);
  EXPECT_TRUE(tk_test::SameSurface(solved, Shown()));
  // And the window goes on taking keys once the box is answered.
  Press(tk::Key::Right);
  EXPECT_EQ(NumbersOnBoard()[3][3], 15);
  EXPECT_TRUE(ScreenMatchesBoard());
}

TEST_F(KeysTest, OtherKeysAndDropsChangeNothing) {
  Arrange(BlankAt(2, 3));
  const Rows numbers = NumbersOnBoard();
  const tk::Surface shown = Shown();
  for (tk::Key k : {tk::Key::Enter, tk::Key::Space, tk::Key::Escape, tk::Key::Tab, tk::Key::Other}) Press(k);
  Press(tk::Key::Tab, tk::kShift);
  // The window takes no dropped files: a drop is ignored, without a box.
  app->backend().drop(Form1->Window(), {"/tmp/picture.bmp"});
  app->backend().drop(Form1->Window(), {"some text"}, true);
  app->Process();
  EXPECT_EQ(NumbersOnBoard(), numbers);
  EXPECT_TRUE(tk_test::SameSurface(shown, Shown()));
  EXPECT_TRUE(app->Messages().empty());
}

}  // namespace
}  // namespace tileslide_test
