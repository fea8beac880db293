// picjigsaw's game kept and continued: scatter numbers, the kept game after every move, --resume with
// its picture or, when that has gone, the built-in one, --game, and the results after a win.
#include <gtest/gtest.h>
#include <tk/kept_game.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "picjigsaw_fixture.h"
#include "picjigsaw_game.h"

namespace jigsaw_test {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class KeptJigsawTest : public PicjigsawTest {
 protected:
  void SetUp() override {
    PicjigsawTest::SetUp();
    state_ = tk_test::TempDir();
    const char* old = std::getenv("XDG_STATE_HOME");
    oldState_ = old ? old : "";
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
    tk::SetProgramOptions({});
  }
  void TearDown() override {
    PicjigsawTest::TearDown();
    tk::SetProgramOptions({});
    setenv("XDG_STATE_HOME", oldState_.c_str(), 1);
  }
  fs::path GameFile() const { return state_ / "desktop-trio" / "picjigsaw" / "game"; }
  TJigsawGame Kept() const { return ReadJigsaw(Slurp(GameFile())); }
  void Press(tk::Key key, unsigned shift = 0) {
    app.backend().key(Form1->Window(), key, shift);
    app.Process();
  }
  // Ends this window and the unit's state, as a program ending does, and starts the next one.
  void Restart() {
    Close();
    // A new application on a new back end, in the fixture's own place, as a new run of the program.
    app.~HeadlessApp();
    new (&app) tk_test::HeadlessApp();
    PicjigsawTest::SetUp();
    tk::SetProgramOptions({});
  }
  std::vector<std::pair<int, int>> Places() const {
    std::vector<std::pair<int, int>> out;
    for (int i = 1; i <= 25; ++i) out.emplace_back(Piece(i).x, Piece(i).y);
    return out;
  }

 private:
  fs::path state_;
  std::string oldState_;
};

// Scatter K's seed is the generator's state after K scatters drawn from its start, and scatter 0 is
// the start's own.
TEST(JigsawGameTest, ScatterSeedsFollowTheGenerator) {
  RandSeed = 0;
  for (std::uint32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(ScatterSeed(k), RandSeed) << "scatter " << k;
    for (int d = 0; d < 50; ++d) Random(2);
  }
  RandSeed = 0;
  for (int d = 0; d < 50 * 1000; ++d) Random(2);
  EXPECT_EQ(ScatterSeed(1000), RandSeed);
  const TJigsawGame g = ScatterJigsaw(0);
  RandSeed = 0;
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(g.pieces[i].x, Random(432));
    EXPECT_EQ(g.pieces[i].y, Random(236));
  }
}

TEST(JigsawGameTest, TheKeptFormReadsBackAndRefusesWhatIsNoGame) {
  TJigsawGame g = ScatterJigsaw(3);
  g.pieces[7] = {HomeX(7), HomeY(7), true};
  g.history.Made({7, 10, 20, HomeX(7), HomeY(7)});
  g.history.Made({1, 0, 0, -80, 270});
  g.history.Undo();
  g.counts = {3, 2, 999};
  g.picture = "/home/someone/my picture.bmp";
  EXPECT_EQ(ReadJigsaw(WriteJigsaw(g)), g);
  const std::string good = WriteJigsaw(g);
  const std::vector<std::pair<std::string, std::string>> edits = {
      {"picture /home", "picture home"},
      {"piece 2 ", "piece 3 "},
      {"undone 1\nm 1 0 0 -80 270", "undone 1\nm 1 0 0 -81 270"},
      {"undone 1\nm 1 0 0 -80 270", "undone 1\nm 26 0 0 -80 270"},
      {"piece 7 108 59 1", "piece 7 108 59 2"},
  };
  for (const auto& [from, to] : edits) {
    SCOPED_TRACE(to);
    std::string bad = good;
    ASSERT_NE(bad.find(from), std::string::npos) << good;
    bad.replace(bad.find(from), from.size(), to);
    EXPECT_THROW(ReadJigsaw(bad), EKeptForm);
  }
}

// --game K lies as the Kth new game after the start does, pixel for pixel; without it the start is
// scatter 0 as always.
TEST_F(KeptJigsawTest, GameNumberScattersAsThatManyNewGamesDo) {
  Start();
  const auto start = Places();
  Press(tk::Key::F2);
  Press(tk::Key::F2);
  const tk::Surface second = app.Screen(Form1);
  const auto secondPlaces = Places();
  Restart();
  tk::SetProgramOptions({{"--game", "2"}});
  Start();
  EXPECT_EQ(Places(), secondPlaces);
  EXPECT_TRUE(tk_test::SameSurface(second, app.Screen(Form1)));
  Restart();
  Start();
  EXPECT_EQ(Places(), start);
}

// Every move is kept; --resume lays each piece where it lay, cut from the same picture, and Ctrl+Z
// takes back the last move made before the window closed.
TEST_F(KeptJigsawTest, EveryMoveIsKeptAndResumeLaysThePiecesAgain) {
  Start();
  DragPiece(3, 100, 100);
  Press(tk::Key::Tab);
  Press(tk::Key::Right, tk::kShift);
  Press(tk::Key::Enter);  // piece 1 ten to the right
  const auto places = Places();
  TJigsawGame kept = Kept();
  EXPECT_EQ(kept.counts.moves, 2);
  ASSERT_EQ(kept.history.made.size(), 2u);
  EXPECT_EQ(kept.pieces[3].x, 100);
  EXPECT_EQ(kept.picture, "") << "the built-in picture";

  Restart();
  tk::SetProgramOptions({{"--resume", ""}});
  Start();
  EXPECT_EQ(Places(), places);
  // The pieces as they lay; the keys' focus mark is the window's, not the game's, and waits for a key.
  EXPECT_TRUE(tk_test::SameSurface(Expected(), app.ShownControl(Image())));
  Press(tk::Key::Z, tk::kCtrl);
  EXPECT_EQ(Piece(1).x, places[0].first - 10);
  EXPECT_EQ(Kept().history.undone.size(), 1u);
}

// A kept game's picture that has gone: a box says so, and the game goes on cut from the built-in one.
TEST_F(KeptJigsawTest, APictureGoneSinceIsSaidAndTheBuiltInOneTakesItsPlace) {
  TJigsawGame g = ScatterJigsaw(5);
  g.picture = (Root() / "gone.bmp").string();
  fs::create_directories(GameFile().parent_path());
  std::ofstream(GameFile(), std::ios::binary) << WriteJigsaw(g);
  tk::SetProgramOptions({{"--resume", ""}});
  Start();
  ASSERT_EQ(app.Messages().size(), 1u);
  EXPECT_EQ(app.Messages()[0].Text.rfind("The kept game's picture " + g.picture + " cannot be read (", 0), 0u)
      << app.Messages()[0].Text;
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(Piece(i).x, g.pieces[i].x);
  EXPECT_EQ(app.Screen(Form1).width(), Form1->ClientWidth());
  EXPECT_TRUE(tk_test::SameSurface(Expected(), app.ShownControl(Image()))) << "cut from the built-in picture";
}

// The last piece home wins: the box as always, the result for screen readers after it, the results
// counted and nothing left to continue.
TEST_F(KeptJigsawTest, AWinIsCountedAndLeavesNothingToContinue) {
  Start();
  for (int i = 1; i <= 24; ++i) DragPiece(i, HomeX(i), HomeY(i));
  DragPiece(25, HomeX(25) + 2, HomeY(25) - 3);
  ASSERT_EQ(Congratulations(), 1);
  const auto& said = app.backend().announcements();
  EXPECT_EQ(said.back().text.rfind("Won in 25 moves and 0:", 0), 0u) << said.back().text;
  EXPECT_FALSE(fs::exists(GameFile()));
  const TGameStatistics results = ReadStatistics(Slurp(GameFile().parent_path() / "results"));
  EXPECT_EQ(results.started, 1);
  EXPECT_EQ(results.won, 1);
  EXPECT_EQ(results.fewestMoves, 25);
  Close();
  EXPECT_FALSE(fs::exists(GameFile())) << "nor at close";
}

}  // namespace
}  // namespace jigsaw_test
