// Playing picjigsaw by keyboard: Tab and Shift+Tab move the focus from piece to piece and its mark
// follows, the arrows move the focused piece within the drag limits, Enter or Space lets it go
// (snapping and the win test), Escape puts it back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picjigsaw_fixture.h"

namespace jigsaw_test {
namespace {

using tk::Key;

class KeysTest : public PicjigsawTest {
 protected:
  void Press(Key key, bool shift = false) {
    app.backend().key(Form1->Window(), key, shift ? tk::kShift : 0u);
    app.Process();
  }
  void Tabs(int n, bool shift = false) {
    for (int k = 0; k < n; ++k) Press(Key::Tab, shift);
  }
  // Puts piece i at (x, y) behind the window's back: the keys move it on from there.
  void Put(int i, int x, int y) {
    Piece(i).x = x;
    Piece(i).y = y;
  }
};

TEST_F(KeysTest, TheFirstTabShowsTheFocusOnPiece1AndTabsWalkOnToPiece25AndRoundAgain) {
  Start();
  EXPECT_TRUE(ShowsThePieces()) << "no mark before the first key";
  for (int i = 1; i <= 25; ++i) {
    Press(Key::Tab);
    ASSERT_EQ(focusedPiece, i);
    ASSERT_TRUE(ShowsThePiecesWithTheMarkOn(i)) << "piece " << i;
  }
  Press(Key::Tab);
  EXPECT_EQ(focusedPiece, 1);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(1));
  Press(Key::Tab, true);
  EXPECT_EQ(focusedPiece, 25);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(25));
  EXPECT_TRUE(app.Messages().empty());
}

TEST_F(KeysTest, TheFirstShiftTabShowsTheFocusOnPiece25AndShiftTabsWalkBack) {
  Start();
  const std::vector<int> expected = {25, 24, 23};
  for (int i : expected) {
    Press(Key::Tab, true);
    EXPECT_EQ(focusedPiece, i);
  }
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(23));
  Tabs(22, true);
  EXPECT_EQ(focusedPiece, 1);
  Press(Key::Tab, true);
  EXPECT_EQ(focusedPiece, 25);
  Press(Key::Tab);
  EXPECT_EQ(focusedPiece, 1);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(1));
}

// Whatever the first key is, the focus mark shows from then on. Each row starts from the keyboard
// state of a fresh window and the start screen.
TEST_F(KeysTest, TheMarkShowsFromTheFirstKeyWhicheverItIs) {
  Start();
  struct Case {
    const char* name;
    Key key;
    bool shift;
    int focus;
  };
  const Case cases[] = {
      {"Tab", Key::Tab, false, 1},        {"Shift+Tab", Key::Tab, true, 25}, {"Left", Key::Left, false, 1},
      {"Shift+Down", Key::Down, true, 1}, {"Escape", Key::Escape, false, 1}, {"Enter", Key::Enter, false, 1},
      {"Space", Key::Space, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    focusedPiece = 1;
    keysUsed = false;
    keyMoving = false;
    Put(1, 0, 7);
    composeBoard();
    Image()->Canvas->Draw(0, 0, buffer);
    app.Process();
    ASSERT_TRUE(ShowsThePieces());
    Press(c.key, c.shift);
    EXPECT_EQ(focusedPiece, c.focus);
    EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(c.focus));
  }
  EXPECT_TRUE(app.Messages().empty());
}

// Each row puts piece 9 at a place and presses one arrow a number of times: a pixel at a time, ten
// with Shift, no further than a drag may take a piece (x -80 to 520, y -30 to 270).
TEST_F(KeysTest, ArrowsMoveTheFocusedPieceByOneOrTenWithShiftAndStopAtTheDragLimits) {
  Start();
  Tabs(9);
  struct Case {
    Key key;
    bool shift;
    int presses;
    TPoint from, to;
  };
  const Case cases[] = {
      {Key::Left, false, 1, {200, 100}, {199, 100}},  {Key::Right, false, 3, {200, 100}, {203, 100}},
      {Key::Up, false, 2, {200, 100}, {200, 98}},     {Key::Down, false, 1, {200, 100}, {200, 101}},
      {Key::Left, true, 1, {200, 100}, {190, 100}},   {Key::Right, true, 2, {200, 100}, {220, 100}},
      {Key::Up, true, 1, {200, 100}, {200, 90}},      {Key::Down, true, 3, {200, 100}, {200, 130}},
      {Key::Left, true, 29, {200, 100}, {-80, 100}},  {Key::Left, false, 1, {-80, 100}, {-80, 100}},
      {Key::Left, true, 1, {-75, 100}, {-80, 100}},   {Key::Right, true, 1, {515, 100}, {520, 100}},
      {Key::Right, false, 1, {520, 100}, {520, 100}}, {Key::Up, true, 1, {200, -25}, {200, -30}},
      {Key::Up, false, 1, {200, -30}, {200, -30}},    {Key::Down, true, 1, {200, 265}, {200, 270}},
      {Key::Down, false, 2, {200, 270}, {200, 270}},  {Key::Down, true, 1, {520, 270}, {520, 270}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.shift ? "Shift+" : "") << "arrow " << int(c.key) << " x"
                                      << c.presses << " from (" << c.from.x << ", " << c.from.y << ")");
    Put(9, c.from.x, c.from.y);
    const TPoint piece8{Piece(8).x, Piece(8).y};
    for (int k = 0; k < c.presses; ++k) Press(c.key, c.shift);
    EXPECT_EQ(Piece(9).x, c.to.x);
    EXPECT_EQ(Piece(9).y, c.to.y);
    EXPECT_EQ(Piece(8).x, piece8.x);
    EXPECT_EQ(Piece(8).y, piece8.y);
    EXPECT_TRUE(keyMoving);
    EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(9));
    Press(Key::Enter);  // let go, far from home
    EXPECT_EQ(Piece(9).x, c.to.x);
  }
  EXPECT_TRUE(app.Messages().empty());
}

// Piece 7 is brought by an arrow to an offset from home and let go with Enter or Space: within 4
// pixels on both axes it snaps home, 5 away it stays.
TEST_F(KeysTest, EnterOrSpaceLetsThePieceGoAndItSnapsHomeWithinFour) {
  Start();
  Tabs(7);
  struct Case {
    int dx, dy;
    bool snaps;
  };
  const Case cases[] = {
      {4, 4, true},   {-4, -4, true}, {4, -4, true},  {0, 0, true},  {-1, 3, true},  {5, 0, false},
      {-5, 0, false}, {0, 5, false},  {0, -5, false}, {4, 5, false}, {-5, 4, false},
  };
  for (const Key letGo : {Key::Enter, Key::Space})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (letGo == Key::Enter ? "Enter" : "Space") << ", off home by ("
                                        << c.dx << ", " << c.dy << ")");
      Put(7, HomeX(7) + c.dx + 1, HomeY(7) + c.dy);
      Press(Key::Left);
      ASSERT_EQ(Piece(7).x, HomeX(7) + c.dx);
      Press(letGo);
      EXPECT_FALSE(keyMoving);
      EXPECT_EQ(Piece(7).x, HomeX(7) + (c.snaps ? 0 : c.dx));
      EXPECT_EQ(Piece(7).y, HomeY(7) + (c.snaps ? 0 : c.dy));
      EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(7));
      // Let go, it is no longer the keys' to put back.
      const TPoint there{Piece(7).x, Piece(7).y};
      Press(Key::Escape);
      EXPECT_EQ(Piece(7).x, there.x);
      EXPECT_EQ(Piece(7).y, there.y);
      Put(7, 300, 200);
    }
  EXPECT_TRUE(app.Messages().empty());
}

TEST_F(KeysTest, LettingTheLastPieceGoHomeCongratulatesAndEveryLaterEnterAgain) {
  Start();
  PutEveryPieceHome();
  Tabs(13);
  // Five pixels off: let go, it stays, and that is no win.
  Put(13, HomeX(13) + 6, HomeY(13));
  Press(Key::Left);
  Press(Key::Space);
  EXPECT_EQ(Piece(13).x, HomeX(13) + 5);
  EXPECT_FALSE(solved);
  EXPECT_EQ(Congratulations(), 0);

  Put(13, HomeX(13) - 3, HomeY(13) + 3);
  Press(Key::Up);
  Press(Key::Enter);
  EXPECT_EQ(Piece(13).x, HomeX(13));
  EXPECT_EQ(Piece(13).y, HomeY(13));
  EXPECT_TRUE(solved);
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(app.Messages()[0].Text, "Gratulujem k vyhre.");
  EXPECT_EQ(app.Messages()[0].Caption, Application->Title);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(13));
  // As every release does, every Enter or Space tests again.
  Press(Key::Space);
  EXPECT_EQ(Congratulations(), 2);
}

// Tab moving on from a piece the keys were moving lets it go as Enter does: near home it snaps, and
// the last piece home wins. A Tab with no move under way is no release and tests nothing.
TEST_F(KeysTest, TabLetsAMovedPieceGoAsEnterDoes) {
  Start();
  PutEveryPieceHome();
  Tabs(13);
  Put(13, HomeX(13) + 2, HomeY(13) - 3);
  Press(Key::Left);
  Press(Key::Tab);
  EXPECT_EQ(focusedPiece, 14);
  EXPECT_EQ(Piece(13).x, HomeX(13));
  EXPECT_EQ(Piece(13).y, HomeY(13));
  EXPECT_TRUE(solved);
  EXPECT_EQ(Congratulations(), 1);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(14));
  Press(Key::Tab, true);
  EXPECT_EQ(focusedPiece, 13);
  EXPECT_EQ(Congratulations(), 1);
}

TEST_F(KeysTest, EscapePutsThePieceBackWhereTheKeysTookItFrom) {
  Start();
  Press(Key::Tab);  // piece 1, at (0, 7)
  Press(Key::Right);
  Press(Key::Right);
  Press(Key::Down, true);
  ASSERT_EQ(Piece(1).x, 2);
  ASSERT_EQ(Piece(1).y, 17);
  Press(Key::Escape);
  EXPECT_EQ(Piece(1).x, 0);
  EXPECT_EQ(Piece(1).y, 7);
  EXPECT_FALSE(keyMoving);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(1));
  Press(Key::Escape);  // nothing to put back
  EXPECT_EQ(Piece(1).x, 0);

  // A move let go with Enter is the piece's new place: the next move goes back only that far.
  Press(Key::Right, true);
  Press(Key::Enter);
  Press(Key::Down, true);
  Press(Key::Escape);
  EXPECT_EQ(Piece(1).x, 10);
  EXPECT_EQ(Piece(1).y, 7);

  // Tab lets the piece go and moves on: Escape concerns the next piece, which the keys have not moved.
  Press(Key::Down, true);
  Press(Key::Tab);
  Press(Key::Escape);
  EXPECT_EQ(Piece(1).x, 10);
  EXPECT_EQ(Piece(1).y, 17);
  EXPECT_EQ(Piece(2).x, 371);
  EXPECT_EQ(Piece(2).y, 47);

  // A press of the mouse ends the keys' move where the piece lies.
  Press(Key::Left, true);
  const TPoint ground = GroundPoint();
  app.Click(Image(), ground.x, ground.y);
  Press(Key::Escape);
  EXPECT_EQ(Piece(2).x, 361);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(2));
}

// Once the keys have been used, the mark follows the focused piece through mouse drags too, whichever
// piece is dragged.
TEST_F(KeysTest, TheMarkStaysOnTheFocusedPieceWhileTheMouseDrags) {
  Start();
  Tabs(3);
  DragPiece(3, 250, 150);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(3));
  DragPiece(5, 20, 20);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(3));
}

TEST_F(KeysTest, KeysDoNothingWithoutPieces) {
  app.Create(Form1);  // no picture: an error box, no pieces
  ASSERT_EQ(app.Messages().size(), 1u);
  for (Key k : {Key::Tab, Key::Left, Key::Down, Key::Enter, Key::Space, Key::Escape}) Press(k);
  Press(Key::Tab, true);
  EXPECT_EQ(app.Messages().size(), 1u);
  EXPECT_FALSE(solved);
  EXPECT_FALSE(Image()->HasCanvas());
}

}  // namespace
}  // namespace jigsaw_test
