// picjigsaw through the headless back end: the deal, the start screen, pressing, dragging within the
// limits, snapping, the win test, the buttons' capture rules, a picture that fails or does not fit, closing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picjigsaw_fixture.h"

using tk::MouseButton;

namespace jigsaw_test {
namespace {

bool NearHome(const Tkusok& p) { return std::abs(p.x - p.homeX) < 5 && std::abs(p.y - p.homeY) < 5; }

TEST_F(PicjigsawTest, WindowFollowsItsLayout) {
  Start();
  EXPECT_EQ(Form1->Caption, "Form1");
  EXPECT_EQ(Form1->Left, 199);
  EXPECT_EQ(Form1->Top, 175);
  EXPECT_EQ(Form1->Width(), 608);
  EXPECT_EQ(Form1->Height(), 394);
  EXPECT_EQ(Image()->BoundsRect(), Rect(32, 40, 32 + 540, 40 + 294));
}

TEST_F(PicjigsawTest, TheDealIsTheSameEveryRunAndNoPieceStartsNearHome) {
  Start();
  struct Known {
    int piece, x, y;
  };
  for (const Known k : {Known{1, 0, 7}, Known{2, 371, 47}, Known{3, 117, 158}, Known{25, 332, 167}}) {
    EXPECT_EQ(Piece(k.piece).x, k.x) << "piece " << k.piece;
    EXPECT_EQ(Piece(k.piece).y, k.y) << "piece " << k.piece;
  }
  for (int i = 1; i <= 25; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_EQ(Piece(i).homeX, HomeX(i));
    EXPECT_EQ(Piece(i).homeY, HomeY(i));
    EXPECT_GE(Piece(i).x, 0);
    EXPECT_LE(Piece(i).x, 431);
    EXPECT_GE(Piece(i).y, 0);
    EXPECT_LE(Piece(i).y, 235);
    EXPECT_FALSE(NearHome(Piece(i)));
    ASSERT_NE(Piece(i).bitmap, nullptr);
    EXPECT_EQ(Piece(i).bitmap->Width(), 108);
    EXPECT_EQ(Piece(i).bitmap->Height(), 59);
  }
  EXPECT_FALSE(dragging);
  EXPECT_FALSE(solved);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Width(), 540);
  EXPECT_EQ(buffer->Height(), 295);
}

TEST_F(PicjigsawTest, StartScreenShowsEachPieceCutFromItsPlaceLaterOnesOnTop) {
  Start();
  EXPECT_TRUE(ShowsThePieces());
}

TEST_F(PicjigsawTest, HitTestIsStrictOnAllFourSides) {
  Tkusok piece;
  piece.x = 100;
  piece.y = 50;
  struct Case {
    int X, Y;
    bool hit;
  };
  const Case cases[] = {
      {100, 80, false}, {101, 80, true},    // leftmost column
      {207, 80, true},  {208, 80, false},   // rightmost column, the one beyond
      {150, 50, false}, {150, 51, true},    // top row
      {150, 108, true}, {150, 109, false},  // bottom row, the one beyond
      {101, 51, true},  {207, 108, true},  {100, 50, false}, {208, 109, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pieceAt(&piece, c.X, c.Y), c.hit) << "(" << c.X << ", " << c.Y << ")";
}

TEST_F(PicjigsawTest, PressPicksTheLowestIndexHitAndKeepsItsGrabOffset) {
  Start();
  // Piece 1 at (0, 7) is alone along its left column and its top row, where the hit test misses it.
  struct Case {
    const char* what;
    TPoint at;
    int picked;  // 0: nothing
  };
  const Case cases[] = {
      {"inside piece 1", {40, 20}, 1},
      {"piece 1's leftmost column", {0, 20}, 0},
      {"piece 1's top row", {40, 7}, 0},
      {"pieces 8, 13 and 21 overlap", {100, 85}, 8},
      {"pieces 20 and 23 overlap", {360, 5}, 20},
      {"the ground", GroundPoint(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    selected = 99;
    grabX = grabY = -1;
    app.Press(Image(), c.at.x, c.at.y);
    if (c.picked == 0) {
      EXPECT_FALSE(dragging);
      EXPECT_EQ(selected, 99);
      EXPECT_EQ(grabX, -1);
    } else {
      EXPECT_TRUE(dragging);
      EXPECT_EQ(selected, c.picked);
      EXPECT_EQ(grabX, c.at.x - Piece(c.picked).x);
      EXPECT_EQ(grabY, c.at.y - Piece(c.picked).y);
    }
    app.Release(Image(), c.at.x, c.at.y);
    EXPECT_FALSE(dragging);
  }
}

TEST_F(PicjigsawTest, DraggedPieceFollowsThePointerAndPassesUnderHigherPieces) {
  Start();
  const TPoint at = OwnPoint(1);
  app.Press(Image(), at.x, at.y);
  // Piece 1 goes over the middle of the board, where higher pieces must cover it.
  for (int step = 1; step <= 4; ++step) {
    app.Move(Image(), at.x + 50 * step, at.y + 30 * step, tk::kLeftHeld);
    EXPECT_EQ(Piece(1).x, 50 * step);
    EXPECT_EQ(Piece(1).y, 7 + 30 * step);
    ASSERT_TRUE(ShowsThePieces()) << "step " << step;
  }
  app.Release(Image(), at.x + 200, at.y + 120);
  EXPECT_EQ(Piece(1).x, 200);
  EXPECT_TRUE(ShowsThePieces());
}

// Each row drags piece 1 to a corner position, then one pixel (or more) beyond a limit, then back in.
TEST_F(PicjigsawTest, LimitsAreInclusiveAndAPieceBeyondOneFreezesThenFollowsAgain) {
  Start();
  struct Case {
    const char* what;
    TPoint accepted;  // top-left corner reached before going beyond
    TPoint beyond;
  };
  const Case cases[] = {
      {"left", {-80, 100}, {-81, 100}},
      {"right", {520, 100}, {521, 100}},
      {"top", {200, -30}, {200, -31}},
      {"bottom", {200, 270}, {200, 271}},
      {"far beyond from inside", {-70, 100}, {-400, 100}},  // not pushed to the limit either
      {"both axes at once", {520, 270}, {521, 271}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPoint at = OwnPoint(1);
    const int gx = at.x - Piece(1).x, gy = at.y - Piece(1).y;
    app.Press(Image(), at.x, at.y);
    app.Move(Image(), c.accepted.x + gx, c.accepted.y + gy, tk::kLeftHeld);
    EXPECT_EQ(Piece(1).x, c.accepted.x);
    EXPECT_EQ(Piece(1).y, c.accepted.y);
    app.Move(Image(), c.beyond.x + gx, c.beyond.y + gy, tk::kLeftHeld);
    EXPECT_EQ(Piece(1).x, c.accepted.x);
    EXPECT_EQ(Piece(1).y, c.accepted.y);
    EXPECT_TRUE(ShowsThePieces());
    app.Move(Image(), 150 + gx, 120 + gy, tk::kLeftHeld);
    EXPECT_EQ(Piece(1).x, 150);
    EXPECT_EQ(Piece(1).y, 120);
    // Let go at the accepted corner: the piece still shows there and can be grabbed again.
    app.Move(Image(), c.accepted.x + gx, c.accepted.y + gy, tk::kLeftHeld);
    app.Release(Image(), c.accepted.x + gx, c.accepted.y + gy);
    EXPECT_TRUE(ShowsThePieces());
    const TPoint again = OwnPoint(1);
    app.Press(Image(), again.x, again.y);
    EXPECT_TRUE(dragging);
    EXPECT_EQ(selected, 1);
    app.Release(Image(), again.x, again.y);
  }
}

TEST_F(PicjigsawTest, ReleaseWithinFourOfHomeOnBothAxesSnapsAndFiveDoesNot) {
  Start();
  const int i = 7;  // home (108, 59): far from every limit
  struct Case {
    int dx, dy;
    bool snaps;
  };
  const Case cases[] = {
      {4, 4, true},   {-4, -4, true}, {4, -4, true},  {0, 0, true},  {5, 0, false},
      {-5, 0, false}, {0, 5, false},  {0, -5, false}, {5, 5, false}, {4, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "off home by (" << c.dx << ", " << c.dy << ")");
    DragPiece(i, HomeX(i) + c.dx, HomeY(i) + c.dy);
    EXPECT_EQ(Piece(i).x, HomeX(i) + (c.snaps ? 0 : c.dx));
    EXPECT_EQ(Piece(i).y, HomeY(i) + (c.snaps ? 0 : c.dy));
    EXPECT_TRUE(ShowsThePieces());
    DragPiece(i, 300, 200);  // away again for the next row
  }
}

TEST_F(PicjigsawTest, ReleaseAfterNoDragSnapsAndRedrawsNothing) {
  Start();
  const TPoint ground = GroundPoint();
  // Put piece 7 beside home behind the window's back: only a redraw would show it there.
  Piece(7).x = HomeX(7) + 2;
  Piece(7).y = HomeY(7) + 2;
  const tk::Surface before = app.ShownControl(Image());
  const int presents = app.backend().presentCount();
  app.Press(Image(), ground.x, ground.y);
  app.Move(Image(), ground.x + 20, ground.y, tk::kLeftHeld);
  app.Release(Image(), ground.x + 20, ground.y);
  EXPECT_FALSE(dragging);
  EXPECT_EQ(Piece(7).x, HomeX(7) + 2);
  EXPECT_TRUE(tk_test::SameSurface(before, app.ShownControl(Image())));
  EXPECT_EQ(app.backend().presentCount(), presents);
}

TEST_F(PicjigsawTest, WinNeedsEveryPieceHomeOnBothAxes) {
  Start();
  struct Case {
    int piece, dx, dy;
  };
  const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {13, 0, -1}, {25, 1, 0}, {25, 0, 1}, {25, -30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "piece " << c.piece << " off by (" << c.dx << ", " << c.dy << ")");
    PutEveryPieceHome();
    Piece(c.piece).x += c.dx;
    Piece(c.piece).y += c.dy;
    // A press and release on a piece that is home runs the win test without moving anything.
    const int other = c.piece == 13 ? 7 : 13;
    const TPoint at{HomeX(other) + 50, HomeY(other) + 30};
    app.Press(Image(), at.x, at.y);
    app.Release(Image(), at.x, at.y);
    EXPECT_FALSE(solved);
    EXPECT_EQ(Congratulations(), 0);
  }
}

TEST_F(PicjigsawTest, SnappingTheLastPieceCongratulatesAndEveryLaterReleaseAgain) {
  Start();
  PutEveryPieceHome();
  Piece(13).x = 300;
  Piece(13).y = 20;
  composeBoard();
  Image()->Canvas->Draw(0, 0, buffer);
  app.Process();
  DragPiece(13, HomeX(13) - 3, HomeY(13) + 4);
  EXPECT_EQ(Piece(13).x, HomeX(13));
  EXPECT_EQ(Piece(13).y, HomeY(13));
  EXPECT_TRUE(solved);
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(app.Messages()[0].Text, "Gratulujem k vyhre.");
  EXPECT_EQ(app.Messages()[0].Caption, Application->Title);

  // A click on a piece, and a release with no drag at all (a right press outside, let go over it).
  app.Click(Image(), 50, 30);
  app.Press(Image(), -20, -20, MouseButton::Right);
  app.Release(Image(), 50, 30, MouseButton::Right);
  EXPECT_EQ(Congratulations(), 3);
}

TEST_F(PicjigsawTest, PiecesAtHomeRebuildThePicture) {
  Start();
  PutEveryPieceHome();
  Piece(1).x = 1;  // one real drag back home so the board is composed by the program itself
  DragPiece(1, 2, -2);
  ASSERT_EQ(Piece(1).x, 0);
  ASSERT_EQ(Piece(1).y, 0);
  const tk::Surface whole = DistinctPicture(540, 295);
  EXPECT_TRUE(tk_test::SameSurface(whole, buffer->surface()));
  tk::Surface shown(540, 294);
  shown.copyFrom(whole, {0, 0, 540, 294}, {0, 0});  // row 294 is below the image
  EXPECT_TRUE(tk_test::SameSurface(shown, app.ShownControl(Image())));
  EXPECT_EQ(Congratulations(), 1);
}

// A right-button press takes no capture: its reports reach the image only over it.
TEST_F(PicjigsawTest, RightButtonDragFollowsOnlyOverTheImageUntilAReleaseThere) {
  Start();
  const TPoint at = OwnPoint(2);
  app.Press(Image(), at.x, at.y, MouseButton::Right);
  EXPECT_TRUE(dragging);
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(app.backend().captured(Form1->Window()));
  app.Move(Image(), at.x - 100, at.y + 10, tk::kRightHeld);
  EXPECT_EQ(Piece(2).x, 271);
  // Out of the image (into the form's margin): no report, and the release there is not seen either.
  app.Move(Image(), -20, at.y + 10, tk::kRightHeld);
  app.Release(Image(), -20, at.y + 10, MouseButton::Right);
  EXPECT_EQ(Piece(2).x, 271);
  EXPECT_TRUE(dragging);
  // Back over the image with no button held, the piece follows, and a release there ends the drag.
  app.Move(Image(), at.x - 50, at.y + 20);
  EXPECT_EQ(Piece(2).x, 321);
  EXPECT_EQ(Piece(2).y, 67);
  app.Release(Image(), at.x - 50, at.y + 20, MouseButton::Middle);
  EXPECT_FALSE(dragging);
  app.Move(Image(), at.x, at.y);
  EXPECT_EQ(Piece(2).x, 321);
  EXPECT_TRUE(ShowsThePieces());
}

TEST_F(PicjigsawTest, LeftButtonDragKeepsReportingOutsideTheWindow) {
  Start();
  const TPoint at = OwnPoint(25);
  const int gx = at.x - Piece(25).x, gy = at.y - Piece(25).y;
  app.Press(Image(), at.x, at.y);
  EXPECT_TRUE(app.backend().captured(Form1->Window()));
  app.Move(Image(), -60 + gx, -20 + gy, tk::kLeftHeld);  // may lie outside the window as well
  EXPECT_EQ(Piece(25).x, -60);
  EXPECT_EQ(Piece(25).y, -20);
  app.Release(Image(), -700, -300);
  EXPECT_FALSE(dragging);
  EXPECT_FALSE(app.backend().captured(Form1->Window()));
  EXPECT_TRUE(ShowsThePieces());
}

TEST_F(PicjigsawTest, SecondButtonDuringADragPressesAgain) {
  Start();
  // Drag piece 25 over piece 1, then press the right button where both lie: piece 1 is picked from
  // beneath with new grab offsets.
  const TPoint at = OwnPoint(25);
  const int gx = at.x - Piece(25).x, gy = at.y - Piece(25).y;
  const TPoint both{40, 40};
  app.Press(Image(), at.x, at.y);
  app.Move(Image(), both.x, both.y, tk::kLeftHeld);
  const TPoint piece25{Piece(25).x, Piece(25).y};
  ASSERT_EQ(piece25.x, both.x - gx);
  ASSERT_EQ(piece25.y, both.y - gy);
  ASSERT_TRUE(pieceAt(pieces[1], both.x, both.y) && pieceAt(pieces[25], both.x, both.y));
  app.Press(Image(), both.x, both.y, MouseButton::Right);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(grabX, both.x - Piece(1).x);
  EXPECT_EQ(grabY, both.y - Piece(1).y);
  app.Move(Image(), both.x + 30, both.y + 10, tk::kLeftHeld | tk::kRightHeld);
  EXPECT_EQ(Piece(1).x, 30);
  EXPECT_EQ(Piece(1).y, 17);
  EXPECT_EQ(Piece(25).x, piece25.x);
  EXPECT_EQ(Piece(25).y, piece25.y);

  // A second press that hits nothing leaves the drag as it was.
  const TPoint ground = GroundPoint();
  app.Press(Image(), ground.x, ground.y, MouseButton::Middle);
  EXPECT_TRUE(dragging);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(grabX, 40);

  // Releasing a button other than the left one ends the drag even though the left is still held.
  app.Release(Image(), both.x + 30, both.y + 10, MouseButton::Right);
  EXPECT_FALSE(dragging);
  app.Move(Image(), both.x + 90, both.y + 10, tk::kLeftHeld);
  EXPECT_EQ(Piece(1).x, 30);
  app.Release(Image(), both.x + 90, both.y + 10);
  EXPECT_TRUE(ShowsThePieces());
}

struct LoadFailure {
  const char* what;
  std::optional<std::vector<std::uint8_t>> bytes;  // none: no file at all
  const char* reason;
};

class PicjigsawLoadFailureTest : public PicjigsawTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(PicjigsawLoadFailureTest, WindowOpensWithNoPiecesAndNothingActs) {
  if (GetParam().bytes) WriteBytes(*GetParam().bytes);
  app.Create(Form1);
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_NE(app.Messages()[0].Text.find(GetParam().reason), std::string::npos) << app.Messages()[0].Text;
  EXPECT_TRUE(Form1->Visible());
  EXPECT_FALSE(Image()->HasCanvas());  // nothing was drawn on it
  EXPECT_EQ(buffer, nullptr);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(pieces[i], nullptr);

  // Presses, drags and releases with every button find no piece, and no pieces is not a win.
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    app.Press(Image(), 50, 30, b);
    app.Move(Image(), 80, 60, tk::kLeftHeld);
    app.Release(Image(), 80, 60, b);
  }
  EXPECT_FALSE(dragging);
  EXPECT_FALSE(solved);
  EXPECT_EQ(app.Messages().size(), 1u);
  EXPECT_FALSE(Image()->HasCanvas());

  Close();
  EXPECT_EQ(sourcePicture, nullptr);
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PicjigsawLoadFailureTest,
    ::testing::Values(LoadFailure{"Missing", std::nullopt,
                                  "Cannot open file \"d:\\zelvorin\\skprog\\fish.bmp\""},
                      LoadFailure{"NotABitmap", std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0},
                                  "is not a valid bitmap"}),
    [](const auto& info) { return std::string(info.param.what); });

// Drawing resources that run out while the window is made: an error box, never a crash, a leak or a
// congratulation, whatever was made by then.
struct ResourceFailure {
  const char* what;
  int sizeChangesBefore;  // size changes made before the failure
  bool gatherAtCorner;    // then drags every piece there is to (0, 0), where none but the first belongs
};
void PrintTo(const ResourceFailure& f, std::ostream* out) { *out << f.what; }

class PicjigsawResourcesTest : public PicjigsawTest, public ::testing::WithParamInterface<ResourceFailure> {};

TEST_P(PicjigsawResourcesTest, RunningOutWhileMakingTheWindowIsSurvived) {
  WritePicture(DistinctPicture(kAreaWidth, kAreaHeight));
  tk::testing::FailBitmapSizeChangesAfter(GetParam().sizeChangesBefore);
  app.Create(Form1);
  tk::testing::FailBitmapSizeChangesAfter(-1);  // and they come back
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_NE(app.Messages()[0].Text.find("Out of system resources"), std::string::npos);
  for (const TPoint p : {TPoint{40, 20}, TPoint{200, 100}, TPoint{400, 200}}) {
    app.Press(Image(), p.x, p.y);
    app.Move(Image(), p.x + 7, p.y - 3, tk::kLeftHeld);
    app.Release(Image(), p.x + 7, p.y - 3);
  }
  if (GetParam().gatherAtCorner) {
    for (int i = 1; i <= 25; ++i)
      if (pieces[i] != nullptr && pieces[i]->bitmap != nullptr) DragPiece(i, 0, 0);
  }
  EXPECT_EQ(Congratulations(), 0);
  const int imageCanvas = Image()->HasCanvas() ? 1 : 0;
  Close();
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_ + imageCanvas);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(pieces[i], nullptr);
}

// Failure points: the buffer's width, the tenth piece's height, and the image's own canvas at the
// first piece drawn on it (every piece made, only the first given its place).
INSTANTIATE_TEST_SUITE_P(FailurePoints, PicjigsawResourcesTest,
                         ::testing::Values(ResourceFailure{"BufferWidth", 0, false},
                                           ResourceFailure{"TenthPieceHeight", 2 + 2 * 9 + 1, false},
                                           ResourceFailure{"ImageCanvas", 2 + 2 * 25, false},
                                           ResourceFailure{"ImageCanvasThenAllPiecesToTheCorner", 2 + 2 * 25,
                                                           true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Where the picture is smaller than the playing area the pieces are white beyond it; a larger one
// gives its top-left part; an empty file gives an all-white puzzle.
class PicjigsawPictureSizeTest : public PicjigsawTest, public ::testing::WithParamInterface<tk::Size> {};

TEST_P(PicjigsawPictureSizeTest, PiecesHoldThePictureAndWhiteWhereItEnds) {
  const tk::Size size = GetParam();
  if (size.width == 0) {
    WriteBytes({});
    app.Create(Form1);
  } else {
    Start(size.width, size.height);
  }
  EXPECT_TRUE(app.Messages().empty());
  EXPECT_TRUE(ShowsThePieces());
  for (int i = 1; i <= 25; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    ASSERT_EQ(Piece(i).bitmap->Width(), 108);
    ASSERT_EQ(Piece(i).bitmap->Height(), 59);
    bool same = true;
    for (int y = 0; y < 59 && same; ++y)
      for (int x = 0; x < 108 && same; ++x)
        same = *Piece(i).bitmap->surface().pixel(x, y) == PieceColour(i, x, y);
    EXPECT_TRUE(same);
  }
  // Put home, the pieces show the picture where it reaches and white beyond.
  PutEveryPieceHome();
  app.Click(Image(), 50, 30);
  EXPECT_TRUE(ShowsThePieces());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PicjigsawPictureSizeTest,
                         ::testing::Values(tk::Size{300, 200}, tk::Size{540, 1}, tk::Size{1, 295},
                                           tk::Size{600, 320}, tk::Size{0, 0}),
                         [](const auto& info) {
                           return "W" + std::to_string(info.param.width) + "H" +
                                  std::to_string(info.param.height);
                         });

TEST_F(PicjigsawTest, CloseReleasesEveryBitmapAndPiece) {
  Start();
  DragPiece(3, 10, 10);                                           // the buffer has been used as well
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_ + 1 + 1 + 25 + 1);  // picture, buffer, pieces, the image's own
  Close();
  EXPECT_TRUE(Form1->Closed());
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_ + 1);  // the image's canvas goes with the form
  EXPECT_EQ(sourcePicture, nullptr);
  EXPECT_EQ(buffer, nullptr);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(pieces[i], nullptr);
}

}  // namespace
}  // namespace jigsaw_test
