// A new game and taking moves back in picjigsaw: F2 and Ctrl+N cut and scatter the pieces anew with
// the generator going on from where it stands, Ctrl+Z puts the last piece moved (by the mouse or the
// keys) back where it lay, Ctrl+Shift+Z and Ctrl+Y move it again; none of them shows a box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picjigsaw_fixture.h"

namespace jigsaw_test {
namespace {

using tk::Key;

struct Shortcut {
  const char* name;
  Key key;
  unsigned shift;
};
constexpr Shortcut kNewGame[] = {{"F2", Key::F2, 0}, {"Ctrl+N", Key::N, tk::kCtrl}};
constexpr Shortcut kUndo{"Ctrl+Z", Key::Z, tk::kCtrl};
constexpr Shortcut kRedo[] = {{"Ctrl+Shift+Z", Key::Z, tk::kCtrl | tk::kShift}, {"Ctrl+Y", Key::Y, tk::kCtrl}};

struct Place {
  int x, y;
  friend bool operator==(const Place&, const Place&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Place& p) { return o << "(" << p.x << ", " << p.y << ")"; }
};

// The scatters the generator gives from its start state, one after the other: x then y for each piece,
// worked out from its definition (state := state * 134775813 + 1, Random(N) the high half of state * N).
std::vector<std::vector<Place>> Scatters(int count) {
  std::uint32_t state = 0;
  const auto random = [&](std::uint64_t n) {
    state = state * 134775813u + 1u;
    return static_cast<int>((state * n) >> 32);
  };
  std::vector<std::vector<Place>> out(count);
  for (auto& places : out)
    for (int i = 1; i <= 25; ++i) {
      const int x = random(432);
      places.push_back({x, random(236)});
    }
  return out;
}

class NewGameTest : public PicjigsawTest {
 protected:
  void Press(Key key, unsigned shift = 0) {
    app.backend().key(Form1->Window(), key, shift);
    app.Process();
  }
  void Press(const Shortcut& s) { Press(s.key, s.shift); }
  static std::vector<Place> Places() {
    std::vector<Place> places;
    for (int i = 1; i <= 25; ++i) places.push_back({pieces[i]->x, pieces[i]->y});
    return places;
  }
  std::vector<std::string> Announced() {
    std::vector<std::string> texts;
    for (const auto& a : app.backend().announcements()) texts.push_back(a.text);
    return texts;
  }
  std::string Described() {
    for (const auto& p : *app.backend().description(Form1->Window()))
      if (p.control == "Image1") return p.description;
    return "";
  }
};

// Each new game, whichever key starts it, takes the generator's next 50 numbers: the second scatter
// after the start's, then the third; the window shows just the pieces at their new places, and the
// old game's drag, moves to take back and solved state are gone.
TEST_F(NewGameTest, EachNewGameScattersThePiecesWithTheGeneratorsNextNumbers) {
  Start();
  const auto scatters = Scatters(3);
  ASSERT_EQ(Places(), scatters[0]);
  for (int k = 1; k <= 2; ++k) {
    const Shortcut& key = kNewGame[k - 1];
    SCOPED_TRACE(key.name);
    DragPiece(1, HomeX(1) + 3, HomeY(1));  // home
    const TPoint at = OwnPoint(4);
    app.Press(Image(), at.x, at.y);  // a drag under way
    Press(key);
    EXPECT_EQ(Places(), scatters[k]);
    EXPECT_TRUE(ShowsThePieces());
    EXPECT_FALSE(dragging);
    EXPECT_EQ(Described(), "0 of 25 pieces home.");
    EXPECT_EQ(Announced().back(), "New game.");
    app.Move(Image(), at.x + 30, at.y + 30, tk::kLeftHeld);
    app.Release(Image(), at.x + 30, at.y + 30);
    EXPECT_EQ(Places(), scatters[k]) << "the old drag is over";
    Press(kUndo);
    EXPECT_EQ(Places(), scatters[k]) << "the old game's moves are not taken back";
    EXPECT_EQ(Announced().back(), "Nothing to undo.");
  }
  EXPECT_TRUE(app.Messages().empty());
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_ + 1 + 1 + 25 + 1) << "picture, buffer, pieces, the image's own";
}

// With the keys in use the focus mark stays on its piece in the new game; a dropped picture starts
// from the generator's start state as a fresh start does, and the next new game goes on from there.
TEST_F(NewGameTest, TheMarkStaysAndADroppedPictureStartsTheGeneratorAgain) {
  Start();
  const auto scatters = Scatters(2);
  Press(Key::Tab);
  Press(Key::Tab);
  Press(Key::Right);  // piece 2 on its way by keys
  Press(Key::F2);
  EXPECT_EQ(Places(), scatters[1]);
  EXPECT_FALSE(keyMoving);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(2));

  const auto file = Root() / "other.bmp";
  const tk::Surface other = DistinctPicture(kAreaWidth, kAreaHeight, 40503u);
  WritePictureTo(file, other);
  app.backend().drop(Form1->Window(), {file.string()});
  app.Process();
  CutFrom(other);
  EXPECT_EQ(Places(), scatters[0]);
  Press(Key::N, tk::kCtrl);
  EXPECT_EQ(Places(), scatters[1]);
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(2)) << "the dropped picture's pieces";
  EXPECT_TRUE(app.Messages().empty());
}

// Moves by the mouse (one snapping home) and by keys (let go by Enter, by Tab, and ended by a press)
// are taken back one by one, last first, each piece back where it lay and home or not as it was, and
// made again with either redo key. The screen follows, and each step is announced.
TEST_F(NewGameTest, UndoPutsPiecesBackInTurnAndRedoMovesThemAgain) {
  Start();
  std::vector<std::vector<Place>> states = {Places()};
  DragPiece(3, HomeX(3) - 2, HomeY(3) + 3);  // snaps home
  ASSERT_EQ(Piece(3).x, HomeX(3));
  states.push_back(Places());
  DragPiece(5, 100, 100);
  states.push_back(Places());
  Press(Key::Tab);
  Press(Key::Down, tk::kShift);
  Press(Key::Enter);  // piece 1 let go 10 below
  states.push_back(Places());
  Press(Key::Tab);
  Press(Key::Left);
  Press(Key::Tab);  // piece 2 let go 1 left by Tab
  states.push_back(Places());
  Press(Key::Up);
  const TPoint ground = GroundPoint();
  app.Press(Image(), ground.x, ground.y);  // piece 3, 1 up from home, left there by a press
  app.Release(Image(), ground.x, ground.y);
  states.push_back(Places());
  ASSERT_EQ(movesMade.size(), 5u);

  for (const Shortcut& redo : kRedo) {
    SCOPED_TRACE(redo.name);
    for (int k = 5; k >= 1; --k) {
      Press(kUndo);
      ASSERT_EQ(Places(), states[k - 1]) << "undo " << 6 - k;
      ASSERT_TRUE(ShowsThePiecesWithTheMarkOn(focusedPiece));
    }
    EXPECT_EQ(Described(), "0 of 25 pieces home.");
    Press(kUndo);
    EXPECT_EQ(Places(), states[0]);
    EXPECT_EQ(Announced().back(), "Nothing to undo.");
    for (int k = 1; k <= 5; ++k) {
      Press(redo);
      ASSERT_EQ(Places(), states[k]) << "redo " << k;
    }
    Press(redo);
    EXPECT_EQ(Announced().back(), "Nothing to redo.");
  }
  EXPECT_EQ(Described(), "0 of 25 pieces home.");
  Press(kUndo);  // piece 3 back home
  EXPECT_EQ(Announced().back(), "Move of piece 3 undone; 1 of 25 pieces home.");
  EXPECT_EQ(Described(), "1 of 25 pieces home.");
  Press(kRedo[1]);
  EXPECT_EQ(Announced().back(), "Move of piece 3 redone; 0 of 25 pieces home.");
  // A move after an undo: what was taken back cannot be moved again.
  Press(kUndo);
  DragPiece(9, 10, 10);
  const std::vector<Place> after = Places();
  Press(kRedo[0]);
  EXPECT_EQ(Places(), after);
  EXPECT_EQ(Announced().back(), "Nothing to redo.");
  EXPECT_TRUE(app.Messages().empty());
}

// A press that moves nothing, and a move by keys put back by Escape, leave nothing to take back. A move
// under way (a drag before its release, keys before Enter) is ended where the piece lies by Ctrl+Z and
// then taken back: the piece goes back to where the move began.
TEST_F(NewGameTest, MovesUnderWayAreTakenBackWholeAndMovesOfNothingAreNotKept) {
  Start();
  const std::vector<Place> start = Places();
  const TPoint at = OwnPoint(6);
  app.Press(Image(), at.x, at.y);
  app.Release(Image(), at.x, at.y);
  Press(Key::Tab);
  Press(Key::Right);
  Press(Key::Escape);
  EXPECT_TRUE(movesMade.empty());

  app.Press(Image(), at.x, at.y);
  app.Move(Image(), at.x + 50, at.y + 20, tk::kLeftHeld);
  Press(kUndo);
  EXPECT_EQ(Places(), start);
  app.Move(Image(), at.x + 80, at.y + 20, tk::kLeftHeld);
  app.Release(Image(), at.x + 80, at.y + 20);
  EXPECT_EQ(Places(), start) << "the drag ended at the undo";
  Press(kRedo[1]);
  EXPECT_EQ(Piece(6).x, start[5].x + 50);

  Press(kUndo);
  Press(Key::Down);
  Press(Key::Down);
  Press(kUndo);
  EXPECT_EQ(Places(), start);
  EXPECT_FALSE(keyMoving);

  // A second button pressed on the piece during a drag takes it anew: two moves, taken back one by one.
  app.Press(Image(), at.x, at.y);
  app.Move(Image(), at.x + 30, at.y, tk::kLeftHeld);
  app.Press(Image(), at.x + 30, at.y, tk::MouseButton::Right);
  app.Move(Image(), at.x + 50, at.y, tk::kLeftHeld | tk::kRightHeld);
  app.Release(Image(), at.x + 50, at.y, tk::MouseButton::Right);
  app.Release(Image(), at.x + 50, at.y);
  ASSERT_EQ(Piece(6).x, start[5].x + 50);
  Press(kUndo);
  EXPECT_EQ(Piece(6).x, start[5].x + 30);
  Press(kUndo);
  EXPECT_EQ(Places(), start);
  EXPECT_TRUE(app.Messages().empty());
}

// The win box is not taken back, nor shown again by an undo or a redo; the next release with every
// piece home shows it, as every release does.
TEST_F(NewGameTest, UndoAndRedoShowNoBox) {
  Start();
  PutEveryPieceHome();
  Piece(8).x += 40;
  DragPiece(8, HomeX(8) + 1, HomeY(8));
  ASSERT_EQ(Congratulations(), 1);
  Press(kUndo);
  EXPECT_EQ(Piece(8).x, HomeX(8) + 40);
  Press(kRedo[0]);
  EXPECT_EQ(Piece(8).x, HomeX(8));
  EXPECT_EQ(Congratulations(), 1);
  const TPoint ground = OwnPoint(8);
  app.Press(Image(), ground.x, ground.y);
  app.Release(Image(), ground.x, ground.y);
  EXPECT_EQ(Congratulations(), 2);
}

// Without a picture there is no game: the keys do nothing and say nothing.
TEST_F(NewGameTest, NoPictureNoGame) {
  app.Create(Form1);  // no fish.bmp
  ASSERT_EQ(app.Messages().size(), 1u);
  for (const Shortcut& s : {kNewGame[0], kNewGame[1], kUndo, kRedo[0], kRedo[1]}) Press(s);
  EXPECT_EQ(pieces[1], nullptr);
  EXPECT_EQ(app.Messages().size(), 1u);
  EXPECT_TRUE(Announced().empty());
}

// Letters without Ctrl, and Ctrl with Alt, are none of these keys.
TEST_F(NewGameTest, OtherCombinationsChangeNothing) {
  Start();
  DragPiece(2, 200, 100);
  const std::vector<Place> moved = Places();
  const std::pair<Key, unsigned> others[] = {{Key::N, 0},
                                             {Key::Z, 0},
                                             {Key::Y, tk::kShift},
                                             {Key::Z, tk::kCtrl | tk::kAlt},
                                             {Key::F2, tk::kCtrl},
                                             {Key::N, tk::kCtrl | tk::kAlt}};
  for (const auto& [key, shift] : others) Press(key, shift);
  EXPECT_EQ(Places(), moved);
  EXPECT_EQ(movesMade.size(), 1u);
  EXPECT_FALSE(keysUsed) << "none of them is a key of the play";
  EXPECT_TRUE(ShowsThePieces());
}

}  // namespace
}  // namespace jigsaw_test
