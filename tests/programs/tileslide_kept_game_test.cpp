// tileslide's game kept and continued: the game unit on its own, the kept game after every move,
// --resume, --game, the results after won and abandoned games, F8's box and what screen readers hear.
#include <gtest/gtest.h>
#include <tk/kept_game.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/parameters.h"
#include "paths.h"
#include "tileslide_fixture.h"
#include "tileslide_game.h"

namespace tileslide_test {
namespace {

namespace fs = std::filesystem;

constexpr tk::TimeOfDay kMidnight{0, 0, 0, 0};
constexpr Rows kMidnightDeal = {{{1, 11, 2, 12}, {14, 6, 8, kBlank}, {4, 3, 15, 9}, {5, 7, 13, 10}}};
constexpr tk::TimeOfDay kAfternoon{12, 34, 56, 789};
constexpr std::uint32_t kAfternoonNumber = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;
constexpr Rows kAfternoonDeal = {{{8, 12, 3, 10}, {5, 2, kBlank, 4}, {6, 9, 15, 7}, {1, 13, 11, 14}}};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Rows RowsOf(const TTileslideGame& g) {
  Rows rows{};
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) rows[r - 1][c - 1] = g.numbers[c][r];
  return rows;
}

// A kept form of a game whose board is `rows`, with no moves yet.
std::string KeptFormOf(const Rows& rows, std::uint32_t number = 7, std::int64_t moves = 0) {
  TTileslideGame g;
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) g.numbers[c][r] = rows[r - 1][c - 1];
  g.counts = {number, moves, 0};
  return WriteTileslide(g);
}

// Each test keeps its games in a folder of its own, and starts without options.
class KeptGameTest : public TileslideTest {
 protected:
  void SetUp() override {
    TileslideTest::SetUp();
    state_ = tk_test::TempDir();
    const char* old = std::getenv("XDG_STATE_HOME");
    oldState_ = old ? old : "";
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
    tk::SetProgramOptions({});
  }
  void TearDown() override {
    TileslideTest::TearDown();
    tk::SetProgramOptions({});
    setenv("XDG_STATE_HOME", oldState_.c_str(), 1);
  }
  fs::path Folder() const { return state_ / "desktop-trio" / "tileslide"; }
  fs::path GameFile() const { return Folder() / "game"; }
  TTileslideGame Kept() const { return ReadTileslide(Slurp(GameFile())); }
  void Keep(const std::string& form) const {
    fs::create_directories(Folder());
    std::ofstream(GameFile(), std::ios::binary) << form;
  }
  TGameStatistics Results() const { return ReadStatistics(Slurp(Folder() / "results")); }
  void Press(tk::Key key, unsigned shift = 0) {
    app->backend().key(Form1->Window(), key, shift);
    app->Process();
  }
  std::vector<std::string> Announced() const {
    std::vector<std::string> texts;
    for (const auto& a : app->backend().announcements()) texts.push_back(a.text);
    return texts;
  }

 private:
  fs::path state_;
  std::string oldState_;
};

// The game unit alone: the deal of a number is the window's deal at that clock reading, and the kept
// form reads back to the same value, moves and counts included.
TEST(TileslideGameTest, ADealsNumberAndItsKeptFormReadBack) {
  EXPECT_EQ(RowsOf(DealTileslide(0)), kMidnightDeal);
  EXPECT_EQ(RowsOf(DealTileslide(kAfternoonNumber)), kAfternoonDeal);
  TTileslideGame g = DealTileslide(kAfternoonNumber);
  TExchange e;
  ASSERT_TRUE(SlideIntoBlank(g, 1, 0, e));  // the 4 left into the blank at (3, 2)
  ApplyExchange(g, e);
  g.history.Made({e});
  g.history.Made({{1, 1, 2, 1}, {1, 1, 1, 2}});
  g.history.Undo();
  g.counts = {kAfternoonNumber, 3, 12'345};
  const TTileslideGame back = ReadTileslide(WriteTileslide(g));
  EXPECT_EQ(back, g);
  EXPECT_EQ(back.numbers[3][2], 4);
  EXPECT_FALSE(InOrder(back));
}

// The kept form's refusals: a tile twice, an exchange of places apart, a number past the day.
TEST(TileslideGameTest, AKeptFormThatIsNotAGameIsRefused) {
  const std::string good = KeptFormOf(kInOrder);
  const std::vector<std::pair<std::string, std::string>> edits = {
      {"board 1 2 3", "board 2 2 3"},
      {"number 7", "number 86400000"},
      {"made 0", "made 1\nm 1 1 3 1"},
      {"made 0", "made 1\nm 1 1 1"},
      {"desktop-trio tileslide 1", "desktop-trio tileslide 2"},
  };
  ASSERT_NO_THROW(ReadTileslide(good));
  for (const auto& [from, to] : edits) {
    SCOPED_TRACE(to);
    std::string bad = good;
    ASSERT_NE(bad.find(from), std::string::npos);
    bad.replace(bad.find(from), from.size(), to);
    EXPECT_THROW(ReadTileslide(bad), EKeptForm);
  }
}

// After every move the kept game is the board, its moves to take back and its counts; --resume puts
// it back, the screen as the board, and Ctrl+Z takes back the move made before the window closed.
TEST_F(KeptGameTest, EveryMoveIsKeptAndResumeGoesOnWithIt) {
  Deal(kMidnight);
  Down(2 * kCell + 25, kCell + 25);  // the 8 right into the blank at (4, 2)
  MoveTo(3 * kCell + 25, kCell + 25, tk::kLeftHeld);
  Up(3 * kCell + 25, kCell + 25);
  EXPECT_EQ(RowsOf(Kept()), NumbersOnBoard());
  Press(tk::Key::Up);  // the 15 up
  const Rows afterTwo = NumbersOnBoard();
  TTileslideGame kept = Kept();
  EXPECT_EQ(RowsOf(kept), afterTwo);
  EXPECT_EQ(kept.history.made.size(), 2u);
  EXPECT_EQ(kept.counts.moves, 2);
  EXPECT_EQ(kept.counts.number, 0u);

  Fresh();
  tk::SetProgramOptions({{"--resume", ""}});
  Deal(kAfternoon);
  EXPECT_EQ(NumbersOnBoard(), afterTwo) << Describe(NumbersOnBoard());
  EXPECT_TRUE(ScreenMatchesBoard());
  Press(tk::Key::Z, tk::kCtrl);
  EXPECT_EQ(NumbersOnBoard()[2], (std::array<int, 4>{4, 3, 15, 9})) << "the 15 back down";
  EXPECT_EQ(Kept().counts.moves, 3);
  EXPECT_EQ(Kept().history.undone.size(), 1u);
}

// --resume with nothing kept, or with a kept file that is not a game: a fresh deal from the clock, a
// line saying so, and the unreadable file set aside under a name that says so.
TEST_F(KeptGameTest, ResumeWithNothingToTakeDealsAsUsual) {
  tk::SetProgramOptions({{"--resume", ""}});
  ::testing::internal::CaptureStderr();
  Deal(kAfternoon);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tileslide: no game is kept; a new game starts.\n");
  EXPECT_EQ(NumbersOnBoard(), kAfternoonDeal);

  Fresh();
  Keep("desktop-trio tileslide 1\nnumber 3\nmoves 0\nplayed-ms 0\nboard 1 2\n");
  ::testing::internal::CaptureStderr();
  Deal(kMidnight);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("tileslide: the kept file " + GameFile().string() + " cannot be read (line 5:"), std::string::npos)
      << said;
  EXPECT_NE(said.find("set aside as " + GameFile().string() + ".unreadable"), std::string::npos) << said;
  EXPECT_EQ(NumbersOnBoard(), kMidnightDeal);
  EXPECT_TRUE(fs::exists(Folder() / "game.unreadable"));
}

// Where nothing can be kept (here a file stands where the folder should be, which stops root too): the
// first failed write says so in one line, later ones say nothing more, and play goes on.
TEST_F(KeptGameTest, NowhereToKeepCostsOneLineAndPlayGoesOn) {
  const fs::path blocked = tk_test::TempDir() / "not-a-folder";
  std::ofstream(blocked) << "x";
  setenv("XDG_STATE_HOME", blocked.c_str(), 1);
  Deal(kMidnight);
  ::testing::internal::CaptureStderr();
  Press(tk::Key::Up);     // the 9 up into the blank at (4, 2)
  Press(tk::Key::Right);  // the 15 right into it at (4, 3)
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("tileslide: the game cannot be kept in " + blocked.string() + "/desktop-trio/tileslide/game (", 0),
            0u)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(NumbersOnBoard()[2], (std::array<int, 4>{4, 3, kBlank, 15}));
  EXPECT_TRUE(ScreenMatchesBoard());
}

// --game N deals what the clock reading N deals, pixel for pixel.
TEST_F(KeptGameTest, GameNumberDealsWhatThatClockReadingDeals) {
  Deal(kAfternoon);
  const tk::Surface byClock = app->Screen(Form1);
  Fresh();
  tk::SetProgramOptions({{"--game", std::to_string(kAfternoonNumber)}});
  Deal(kMidnight);
  EXPECT_EQ(NumbersOnBoard(), kAfternoonDeal);
  EXPECT_TRUE(tk_test::SameSurface(byClock, app->Screen(Form1)));
  EXPECT_EQ(Kept().counts.number, kAfternoonNumber) << "kept at close";
}

// A game won by a move, one abandoned for a new one: the results count both, the won game is no longer
// kept, the win's box says only what it always said, and after it screen readers hear the result.
// F8 shows the statistics in a box and tells screen readers the same.
TEST_F(KeptGameTest, ResultsAfterWonAndAbandonedGamesAndTheStatisticsBox) {
  // The blank one left of its place: Left slides the 15 into it and the tiles stand in order.
  Keep(KeptFormOf({{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, kBlank, 15}}}, 123, 9));
  tk::SetProgramOptions({{"--resume", ""}});
  Deal(kMidnight);
  Press(tk::Key::Left);
  ASSERT_EQ(NumbersOnBoard(), kInOrder);
  ASSERT_EQ(app->Messages().size(), 1u);
  EXPECT_EQ(app->Messages()[0].Text, "Gratulujem.");
  EXPECT_EQ(Announced().back().rfind("Won in 10 moves and 0:", 0), 0u) << Announced().back();
  EXPECT_NE(Announced().back().find("Your best: fewest moves and shortest time."), std::string::npos);
  EXPECT_FALSE(fs::exists(GameFile())) << "a won game leaves nothing to continue";
  EXPECT_EQ(Results().won, 1);
  EXPECT_EQ(Results().fewestMoves, 10);

  Press(tk::Key::F8);
  ASSERT_EQ(app->Messages().size(), 2u);
  const std::string box = app->Messages()[1].Text;
  for (const char* line : {"Game number: 123\n", "Moves: 10\n", "Games won: 1\n", "Fewest moves: 10\n"})
    EXPECT_NE(box.find(line), std::string::npos) << line << " in\n" << box;
  EXPECT_EQ(Announced().back(), box);

  // Two new games, the first abandoned: two more started, still one won.
  Press(tk::Key::F2);
  Press(tk::Key::N, tk::kCtrl);
  EXPECT_EQ(Results().started, 3);
  EXPECT_EQ(Results().won, 1);
}

}  // namespace
}  // namespace tileslide_test
