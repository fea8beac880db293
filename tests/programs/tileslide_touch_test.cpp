// A finger on tileslide: a tap (pressed and released in one cell) on a tile beside the blank slides it
// there, as the arrow key would; the mouse's press and release in one cell move nothing, as ever.
#include <gtest/gtest.h>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

constexpr Rows kBoard = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, kBlank, 15}}};

class TouchTest : public TileslideTest {
 protected:
  // A tap or a click at the middle of cell (c, r), released `off` pixels right of where it pressed.
  void TapCell(int c, int r, unsigned touch, int off = 0) {
    const int x = (c - 1) * kCell + 25, y = (r - 1) * kCell + 25;
    Down(x, y, tk::MouseButton::Left, touch);
    Up(x + off, y, tk::MouseButton::Left, touch);
  }
};

TEST_F(TouchTest, ATapBesideTheBlankSlidesTheTileAndTheMouseDoesNot) {
  struct Case {
    const char* what;
    int c, r;
    unsigned touch;
    int off;
    Rows after;
  };
  const Case cases[] = {
      {"a tap on 15, right of the blank", 4, 4, tk::kTouch, 0,
       {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, kBlank}}}},
      {"a tap on 11, above the blank", 3, 3, tk::kTouch, 0,
       {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, kBlank, 12}, {13, 14, 11, 15}}}},
      {"a tap on 14, left of the blank, let go within its cell", 2, 4, tk::kTouch, 20,
       {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, kBlank, 14, 15}}}},
      {"a tap on 14 let go in the next cell", 2, 4, tk::kTouch, 30, kBoard},
      {"a tap on 10, diagonal to the blank", 2, 3, tk::kTouch, 0, kBoard},
      {"a tap on 1, far from the blank", 1, 1, tk::kTouch, 0, kBoard},
      {"a tap on the blank", 3, 4, tk::kTouch, 0, kBoard},
      {"the mouse's click on 15", 4, 4, 0, 0, kBoard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Deal();
    Arrange(kBoard);
    TapCell(c.c, c.r, c.touch, c.off);
    EXPECT_EQ(NumbersOnBoard(), c.after);
  }
}

TEST_F(TouchTest, ATapsSlideIsOneMoveToTakeBackAndTheLastCongratulates) {
  Deal();
  Arrange(kBoard);
  TapCell(4, 4, tk::kTouch);
  EXPECT_EQ(NumbersOnBoard(), kInOrder);
  EXPECT_EQ(Congratulations(), 1);
  app->backend().key(Form1->Window(), tk::Key::Z, tk::kCtrl);
  app->Process();
  EXPECT_EQ(NumbersOnBoard(), kBoard);
}

}  // namespace
}  // namespace tileslide_test
