// A finger on picjigsaw: it drags as the mouse does, and taps too. A tap on a piece picks it (the
// keyboard's mark, announced as Tab's pick); the next tap on the area puts its centre there, kept
// within the area, and lets it go there, snapping home as a drop does; a tap on the picked piece lets
// it go where it lies. The mouse's press and release in place pick nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picjigsaw_fixture.h"

namespace jigsaw_test {
namespace {

class TouchTest : public PicjigsawTest {
 protected:
  // A finger (or with touch 0 the mouse) pressed at (x, y) of the image and let go at (x + dx, y + dy).
  void Tap(int x, int y, unsigned touch = tk::kTouch, int dx = 0, int dy = 0) {
    const auto w = Form1->Window();
    const int left = Image()->Left, top = Image()->Top;
    app.backend().mouseDown(w, left + x, top + y, tk::MouseButton::Left, touch | tk::kLeftHeld);
    if (dx || dy) app.backend().mouseMove(w, left + x + dx, top + y + dy, touch | tk::kLeftHeld);
    app.backend().mouseUp(w, left + x + dx, top + y + dy, tk::MouseButton::Left, touch);
    app.Process();
  }
  void Tap(TPoint p) { Tap(p.x, p.y); }
  std::vector<std::string> Announced() {
    std::vector<std::string> texts;
    for (const auto& a : app.backend().announcements()) texts.push_back(a.text);
    return texts;
  }
};

TEST_F(TouchTest, TwoTapsTakeAPieceHomeAndTheSecondTapPutsItsCentreThere) {
  Start();
  Tap(OwnPoint(7));
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(7));
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 7 picked."}));
  // The centre a pixel off home's centre: the piece lies a pixel off home, and snaps there.
  Tap(HomeX(7) + kPieceWidth / 2 + 1, HomeY(7) + kPieceHeight / 2 - 1);
  EXPECT_EQ(Piece(7).x, HomeX(7));
  EXPECT_EQ(Piece(7).y, HomeY(7));
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(7));
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 7 picked.", "Piece 7 is home; 1 of 25."}));
  // The move is one to take back.
  app.backend().key(Form1->Window(), tk::Key::Z, tk::kCtrl);
  app.Process();
  EXPECT_NE(Piece(7).x, HomeX(7));
}

TEST_F(TouchTest, TheSecondTapPutsThePieceWhereItFallsKeptWithinTheArea) {
  struct Case {
    const char* what;
    int x, y;          // the second tap
    int wantX, wantY;  // where the piece lies after it
  };
  const Case cases[] = {
      {"in the middle", 300, 150, 300 - 54, 150 - 29},
      {"near the top left corner", 3, 2, 0, 0},
      {"near the bottom right corner", 538, 292, 540 - 108, 294 - 59},
      {"five pixels off home on each axis: no snap", HomeX(13) + 54 + 5, HomeY(13) + 29 + 5, HomeX(13) + 5,
       HomeY(13) + 5},
  };
  Start();
  const int x = Piece(13).x, y = Piece(13).y;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tap(OwnPoint(13));
    Tap(c.x, c.y);
    EXPECT_EQ(Piece(13).x, c.wantX);
    EXPECT_EQ(Piece(13).y, c.wantY);
    EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(13));
    // Taken back, for the next case.
    app.backend().key(Form1->Window(), tk::Key::Z, tk::kCtrl);
    app.Process();
    ASSERT_EQ(Piece(13).x, x);
    ASSERT_EQ(Piece(13).y, y);
  }
}

TEST_F(TouchTest, ATapOnThePickedPieceLetsItGoWhereItLies) {
  Start();
  const int x = Piece(5).x, y = Piece(5).y;
  Tap(OwnPoint(5));
  Tap(OwnPoint(5));
  EXPECT_EQ(Piece(5).x, x);
  EXPECT_EQ(Piece(5).y, y);
  // Let go: the next tap picks again rather than moving piece 5.
  Tap(OwnPoint(9));
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(9));
  EXPECT_EQ(Piece(5).x, x);
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 5 picked.", "Piece 9 picked."}));
}

TEST_F(TouchTest, AFingersDragDragsAndTheMousesClickPicksNothing) {
  Start();
  // A finger moved further than a tap's reach drags the piece as the mouse would.
  const TPoint at = OwnPoint(1);
  Tap(at.x, at.y, tk::kTouch, HomeX(1) - Piece(1).x + 2, HomeY(1) - Piece(1).y - 1);
  EXPECT_EQ(Piece(1).x, HomeX(1));
  EXPECT_EQ(Piece(1).y, HomeY(1));
  EXPECT_TRUE(ShowsThePieces()) << "a drag shows no mark";
  // The mouse's press and release on a piece: no pick, no mark.
  Tap(OwnPoint(4).x, OwnPoint(4).y, 0);
  EXPECT_TRUE(ShowsThePieces());
  EXPECT_EQ(Announced(), (std::vector<std::string>{"Piece 1 is home; 1 of 25."}));
  // A finger that wobbles within a tap's reach still taps: the piece goes back where it lay and is picked.
  const int x = Piece(2).x, y = Piece(2).y;
  Tap(OwnPoint(2).x, OwnPoint(2).y, tk::kTouch, 3, -2);
  EXPECT_EQ(Piece(2).x, x);
  EXPECT_EQ(Piece(2).y, y);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(2));
}

}  // namespace
}  // namespace jigsaw_test
