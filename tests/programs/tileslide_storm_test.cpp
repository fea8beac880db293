// A long random storm of mouse reports over tileslide: presses of every button on and off the board,
// moves with and without buttons, releases. The board must stay a permutation of its own tiles and
// every cell must show the picture of the tile it holds.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

class StormTest : public TileslideTest {
 protected:
  struct Counts {
    int reports = 0, exchanges = 0, congratulations = 0;
  };

  // Sends `reports` random mouse reports, biased towards the blank and its neighbours so that many
  // of them exchange tiles. Buttons go down and up as a real mouse's do.
  Counts Storm(int reports, unsigned seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const tk::MouseButton buttons[] = {tk::MouseButton::Left, tk::MouseButton::Right, tk::MouseButton::Middle};
    unsigned held = 0;
    Counts counts;

    const std::set<Tkocka*> tiles = Tiles();
    const auto unfinished = Unfinished();
    for (int i = 0; counts.reports < reports; i++) {
      // Where the blank is now, if the deal made it.
      int bc = uniform(1, 4), br = uniform(1, 4);
      for (int c = 1; c <= 4; c++)
        for (int r = 1; r <= 4; r++)
          if (Whole(c, r) && board[c][r]->number == kBlank) bc = c, br = r;
      auto nearBlank = [&](int spread) {
        return std::pair{(bc - 1) * kCell + uniform(-spread, kCell - 1 + spread),
                         (br - 1) * kCell + uniform(-spread, kCell - 1 + spread)};
      };
      auto anywhere = [&] { return std::pair{uniform(-80, 280), uniform(-80, 280)}; };

      const auto before = NumbersOnBoard();
      const std::vector<std::vector<Tkocka*>> placesBefore = Places();
      const int roll = uniform(0, 99);
      if (roll < 40) {
        const auto [x, y] = roll < 25 ? nearBlank(8) : anywhere();
        MoveTo(x, y, held);
      } else if (roll < 70) {
        const tk::MouseButton b = buttons[uniform(0, 2)];
        if (held & HeldBit(b)) continue;
        // Mostly a neighbour of the blank (the next move may slide it), else anywhere at all.
        const auto [x, y] = roll < 55 ? nearBlank(kCell) : anywhere();
        Down(x, y, b, held);
        held |= HeldBit(b);
      } else if (roll < 90) {
        if (held == 0) continue;
        tk::MouseButton b;
        do b = buttons[uniform(0, 2)];
        while (!(held & HeldBit(b)));
        held &= ~HeldBit(b);
        const auto [x, y] = anywhere();
        Up(x, y, b, held);
      } else {
        const auto [x, y] = nearBlank(0);
        MoveTo(x, y, held);
      }
      counts.reports++;
      if (Places() != placesBefore) counts.exchanges++;

      // Every report: the same tiles, each once; places the deal did not finish stay as they were.
      std::set<Tkocka*> now;
      for (int c = 1; c <= 4; c++)
        for (int r = 1; r <= 4; r++)
          if (Whole(c, r)) now.insert(board[c][r]);
      if (now != tiles || Unfinished() != unfinished) {
        ADD_FAILURE() << "after report " << i << " the board is\n"
                      << Describe(NumbersOnBoard()) << "it was\n"
                      << Describe(before);
        return counts;
      }
      if (i % 64 == 0 || Places() != placesBefore) {
        if (!CanvasMatchesBoard() || !ScreenMatchesBoard()) {
          ADD_FAILURE() << "after report " << i << ": " << CanvasMatchesBoard().message() << " "
                        << ScreenMatchesBoard().message() << "\n"
                        << Describe(NumbersOnBoard());
          return counts;
        }
      }
    }
    counts.congratulations = Congratulations();
    return counts;
  }

  static std::set<Tkocka*> Tiles() {
    std::set<Tkocka*> out;
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (Whole(c, r)) out.insert(board[c][r]);
    return out;
  }
  static std::vector<std::vector<Tkocka*>> Places() {
    std::vector<std::vector<Tkocka*>> out(5, std::vector<Tkocka*>(5, nullptr));
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) out[c][r] = board[c][r];
    return out;
  }
  // The places the deal left unfinished, with what they hold.
  static std::vector<std::tuple<int, int, Tkocka*>> Unfinished() {
    std::vector<std::tuple<int, int, Tkocka*>> out;
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (!Whole(c, r)) out.emplace_back(c, r, board[c][r]);
    return out;
  }
  // Image1's own picture, which the window is repainted from.
  ::testing::AssertionResult CanvasMatchesBoard() const {
    const tk::Surface& canvas = Image()->Picture()->surface();
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (Whole(c, r)) {
          auto same = tk_test::SameSurface(board[c][r]->bitmap->surface(), Cell(canvas, c, r));
          if (!same) return ::testing::AssertionFailure() << "canvas cell (" << c << ", " << r << "): " << same.message();
        }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(StormTest, HundredThousandReportsKeepTheBoardWhole) {
  Deal({3, 14, 15, 926});
  const Counts counts = Storm(120000, 20240601);
  EXPECT_GE(counts.reports, 100000);
  EXPECT_GT(counts.exchanges, 5000) << "the storm must really move tiles";
  RecordProperty("exchanges", counts.exchanges);
}

// The same after a deal cut short: the tiles dealt whole move among themselves only.
TEST_F(StormTest, AfterADealCutShortTheUnfinishedPlacesStayPut) {
  for (const int allowed : {12, 24}) {
    SCOPED_TRACE(allowed);
    Fresh();
    TBitmap::FailSizeChangesAfter(allowed);
    Deal({3, 14, 15, 926});
    TBitmap::FailSizeChangesAfter(-1);
    ASSERT_EQ(app->Messages().size(), 1u) << "the deal was meant to fail";
    ASSERT_FALSE(Unfinished().empty());
    const Counts counts = Storm(20000, 7 + allowed);
    EXPECT_EQ(counts.congratulations, 0);
  }
}

}  // namespace
}  // namespace tileslide_test
