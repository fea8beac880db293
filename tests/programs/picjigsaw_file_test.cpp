// picjigsaw with a picture of the user's own: given on the command line (dealt from at the start) or
// dropped on the window (a new game, dealt as a fresh start deals); a file that cannot be read leaves
// the game as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "picjigsaw_fixture.h"

namespace fs = std::filesystem;

namespace jigsaw_test {
namespace {

constexpr std::uint32_t kOtherFactor = 40503u;  // odd: another picture with no two pixels alike

class FileTest : public PicjigsawTest {
 protected:
  void Drop(std::vector<std::string> items, bool text = false) {
    app.backend().drop(Form1->Window(), std::move(items), text);
    app.Process();
  }

  struct Place {
    int x, y;
    friend bool operator==(const Place&, const Place&) = default;
  };
  static std::vector<Place> Places() {
    std::vector<Place> places;
    for (int i = 1; i <= 25; ++i) places.push_back({pieces[i]->x, pieces[i]->y});
    return places;
  }

  // Where the pieces lie in a fresh game: the same every time.
  static std::vector<Place> Dealt() {
    RandSeed = 0;
    std::vector<Place> places;
    for (int i = 1; i <= 25; ++i) {
      const int x = Random(432);
      places.push_back({x, Random(236)});
    }
    return places;
  }

  // Every piece is home-set and holds the picture's part there.
  ::testing::AssertionResult PiecesCutFromTheirPlaces() const {
    for (int i = 1; i <= 25; ++i) {
      if (Piece(i).homeX != HomeX(i) || Piece(i).homeY != HomeY(i))
        return ::testing::AssertionFailure() << "piece " << i << " has another home";
      tk::Surface part(kPieceWidth, kPieceHeight);
      for (int y = 0; y < kPieceHeight; ++y)
        for (int x = 0; x < kPieceWidth; ++x) part.row(y)[x] = PieceColour(i, x, y);
      if (auto same = tk_test::SameSurface(part, Piece(i).bitmap->surface()); !same)
        return ::testing::AssertionFailure() << "piece " << i << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(FileTest, AGivenPictureIsDealtFromInsteadOfTheFixedOne) {
  WritePicture(DistinctPicture(kAreaWidth, kAreaHeight));  // fish.bmp is there, and not read
  const auto file = Root() / "mine.bmp";
  const tk::Surface mine = DistinctPicture(kAreaWidth, kAreaHeight, kOtherFactor);
  WritePictureTo(file, mine);
  CutFrom(mine);
  tk::SetProgramParameters("", {file.string()});
  app.Create(Form1);
  EXPECT_TRUE(app.Messages().empty());
  EXPECT_EQ(pictureFile, file.string());
  EXPECT_EQ(Places(), Dealt());
  EXPECT_TRUE(PiecesCutFromTheirPlaces());
  EXPECT_TRUE(ShowsThePieces());
}

TEST_F(FileTest, AGivenPictureThatCannotBeReadIsNamedAsGiven) {
  WritePicture(DistinctPicture(kAreaWidth, kAreaHeight));
  tk::SetProgramParameters("", {"pics/none.bmp"});
  app.Create(Form1);
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(app.Messages()[0].Text, "Cannot open file \"pics/none.bmp\": No such file or directory.");
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(pieces[i], nullptr);
}

// A drop in the middle of a game, a piece dragged and another on the way by keys: the new game
// deals the new picture's pieces as a fresh start would, nothing of the old game left.
TEST_F(FileTest, ADroppedPictureStartsANewGameDealtAsAFreshStart) {
  Start();
  const std::vector<Place> fresh = Places();
  ASSERT_EQ(fresh[0], (Place{0, 7}));
  ASSERT_EQ(fresh[1], (Place{371, 47}));
  DragPiece(1, 300, 200);
  // A drag under way when the drop comes, and piece 2 on the way by keys.
  const TPoint at = OwnPoint(3);
  app.Press(Image(), at.x, at.y);
  app.backend().key(Form1->Window(), tk::Key::Tab);
  app.backend().key(Form1->Window(), tk::Key::Tab);
  app.backend().key(Form1->Window(), tk::Key::Right);
  app.Process();
  ASSERT_TRUE(dragging);
  ASSERT_TRUE(keyMoving);

  const auto file = Root() / "new picture.bmp";
  const tk::Surface next = DistinctPicture(kAreaWidth, kAreaHeight, kOtherFactor);
  WritePictureTo(file, next);
  Drop({file.string()});
  ASSERT_TRUE(app.Messages().empty()) << app.Messages()[0].Text;
  CutFrom(next);
  EXPECT_EQ(pictureFile, file.string());
  EXPECT_EQ(Places(), fresh);
  EXPECT_TRUE(PiecesCutFromTheirPlaces());
  EXPECT_FALSE(dragging);
  EXPECT_FALSE(keyMoving);
  EXPECT_FALSE(solved);
  EXPECT_EQ(focusedPiece, 2) << "the focus stays where it was";
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(2));
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_ + 1 + 1 + 25 + 1)
      << "picture, buffer, pieces, the image's own";

  // The old drag and the old key move are over: the pointer and Escape move nothing.
  app.Move(Image(), at.x + 40, at.y + 40, tk::kLeftHeld);
  app.Release(Image(), at.x + 40, at.y + 40);
  app.backend().key(Form1->Window(), tk::Key::Escape);
  app.Process();
  EXPECT_EQ(Places(), fresh);
  // The new game plays.
  DragPiece(7, HomeX(7) + 2, HomeY(7) - 1);
  EXPECT_EQ(Piece(7).x, HomeX(7));
  EXPECT_EQ(Piece(7).y, HomeY(7));
  EXPECT_TRUE(ShowsThePiecesWithTheMarkOn(2));
}

TEST_F(FileTest, APictureDroppedOnAWindowWithoutOneStartsTheGame) {
  app.Create(Form1);  // no fish.bmp: an error box, no pieces
  ASSERT_EQ(app.Messages().size(), 1u);
  const auto file = Root() / "mine.bmp";
  const tk::Surface mine = DistinctPicture(300, 200, kOtherFactor);
  WritePictureTo(file, mine);
  CutFrom(mine);
  // Dropped as text: the file: URI of this machine that a file manager gives.
  Drop({"file://" + Root().string() + "/mine.bmp\n"}, true);
  EXPECT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(Places(), Dealt());
  EXPECT_TRUE(PiecesCutFromTheirPlaces());
  EXPECT_TRUE(ShowsThePieces());
  EXPECT_EQ(tk::testing::LiveBitmaps(), liveBefore_ + 1 + 1 + 25 + 1);
}

// What cannot start a game: an error box, and the game under way goes on as it was.
TEST_F(FileTest, ADropThatCannotBeReadLeavesTheGameAsItWas) {
  Start();
  DragPiece(3, 10, 10);
  const std::vector<Place> before = Places();
  const tk::Surface shown = app.ShownControl(Image());
  const int live = tk::testing::LiveBitmaps();
  const auto missing = (Root() / "missing.bmp").string();
  const auto notBmp = Root() / "picture.gif";
  tk_test::WriteFile(notBmp, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
  fs::create_directories(Root() / "folder.bmp");
  struct Case {
    const char* what;
    std::vector<std::string> items;
    bool text;
    std::string box;  // the box's text begins so
  };
  const Case cases[] = {
      {"a missing file",
       {missing},
       false,
       "Cannot open file \"" + missing + "\": No such file or directory."},
      {"a folder",
       {(Root() / "folder.bmp").string()},
       false,
       "Cannot open file \"" + (Root() / "folder.bmp").string()},
      {"not a bitmap", {notBmp.string()}, false, "File \"" + notBmp.string() + "\" is not a valid bitmap"},
      {"two files", {notBmp.string(), missing}, false, "Drop one file at a time"},
      {"text", {"fish"}, true, "Only a file can be dropped here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::testing::ForgetShownMessages();
    Drop(c.items, c.text);
    ASSERT_EQ(app.Messages().size(), 1u);
    EXPECT_EQ(app.Messages()[0].Text.rfind(c.box, 0), 0u) << app.Messages()[0].Text;
    EXPECT_EQ(Places(), before);
    EXPECT_TRUE(PiecesCutFromTheirPlaces());
    EXPECT_TRUE(tk_test::SameSurface(shown, app.ShownControl(Image())));
    EXPECT_EQ(tk::testing::LiveBitmaps(), live);
    EXPECT_EQ(pictureFile, "d:\\zelvorin\\skprog\\fish.bmp");
  }
  DragPiece(3, HomeX(3) + 1, HomeY(3) + 1);
  EXPECT_EQ(Piece(3).x, HomeX(3));
  EXPECT_TRUE(ShowsThePieces());
}

}  // namespace
}  // namespace jigsaw_test
