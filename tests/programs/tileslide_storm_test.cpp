// A long random storm of mouse reports over tileslide: presses of every button on and off the board,
// moves with and without buttons, releases. The board must stay a permutation of its own tiles and
// every cell must show the picture of the tile it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

class StormTest : public TileslideTest {
 protected:
  struct Counts {
    int reports = 0, exchanges = 0, congratulations = 0;
  };
  using Places = std::array<Tkocka*, 16>;

  static int Index(int c, int r) { return (c - 1) * 4 + (r - 1); }

  static Places PlacesNow() {
    Places out{};
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) out[Index(c, r)] = board[c][r];
    return out;
  }

  // The tiles dealt whole, sorted: the same set, each once, whatever the exchanges did.
  static Places WholeTiles() {
    Places out{};
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) out[Index(c, r)] = Whole(c, r) ? board[c][r] : nullptr;
    std::sort(out.begin(), out.end());
    return out;
  }

  // Whether `s` shows `picture` with its top-left at (x, y); row by row, as the storm checks often.
  static bool Shows(const tk::Surface& s, int x, int y, const tk::Surface& picture) {
    if (x < 0 || y < 0 || x + picture.width() > s.width() || y + picture.height() > s.height()) return false;
    for (int row = 0; row < picture.height(); row++)
      if (std::memcmp(s.row(y + row) + x, picture.row(row), picture.width() * sizeof(tk::Pixel)) != 0)
        return false;
    return true;
  }

  // Sends `reports` random mouse reports, biased towards the blank and its neighbours so that many
  // of them exchange tiles. Buttons go down and up as a real mouse's do.
  Counts Storm(int reports, unsigned seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const tk::MouseButton buttons[] = {tk::MouseButton::Left, tk::MouseButton::Right,
                                       tk::MouseButton::Middle};
    unsigned held = 0;
    Counts counts;

    const Places start = PlacesNow();
    const Places tiles = WholeTiles();
    std::array<bool, 16> unfinished{};
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) unfinished[Index(c, r)] = !Whole(c, r);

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

      const Places before = PlacesNow();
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
      const Places now = PlacesNow();
      if (now != before) counts.exchanges++;

      // Every report: the same tiles, each once; places the deal did not finish keep what they held.
      bool same = WholeTiles() == tiles;
      for (int k = 0; k < 16; k++) same = same && (!unfinished[k] || now[k] == start[k]);
      if (!same) {
        ADD_FAILURE() << "after report " << i << " the board is\n" << Describe(NumbersOnBoard());
        return counts;
      }
      // The cells an exchange changed, at once; every cell now and then. Both Image1's own picture
      // and what the window shows.
      for (int c = 1; c <= 4; c++) {
        for (int r = 1; r <= 4; r++) {
          if ((i % 512 != 0 && now[Index(c, r)] == before[Index(c, r)]) || !Whole(c, r)) continue;
          const tk::Surface& picture = board[c][r]->bitmap->surface();
          const int x = (c - 1) * kCell, y = (r - 1) * kCell;
          if (!Shows(Image()->Picture()->surface(), x, y, picture) ||
              !Shows(app->Screen(Form1), Image()->Left + x, Image()->Top + y, picture)) {
            ADD_FAILURE() << "after report " << i << " cell (" << c << ", " << r << ") holding "
                          << board[c][r]->number << " shows another picture; the board is\n"
                          << Describe(NumbersOnBoard());
            return counts;
          }
        }
      }
    }
    counts.congratulations = Congratulations();
    return counts;
  }
};

TEST_F(StormTest, HundredThousandReportsKeepTheBoardWhole) {
  Deal({3, 14, 15, 926});
  const Counts counts = Storm(120000, 20240601);
  EXPECT_GE(counts.reports, 100000);
  EXPECT_GT(counts.exchanges, 5000) << "the storm must really move tiles";
  RecordProperty("exchanges", counts.exchanges);
}

// The same after a deal cut short: the tiles dealt whole move among themselves only. At this clock
// reading the blank is the second tile dealt, so there are still slides to make.
TEST_F(StormTest, AfterADealCutShortTheUnfinishedPlacesStayPut) {
  for (const int allowed : {12, 24}) {
    SCOPED_TRACE(allowed);
    Fresh();
    tk::testing::FailBitmapSizeChangesAfter(allowed);
    Deal({3, 14, 15, 926});
    tk::testing::FailBitmapSizeChangesAfter(-1);
    ASSERT_EQ(app->Messages().size(), 1u) << "the deal was meant to fail";
    ASSERT_FALSE(Whole(4, 4));
    const Counts counts = Storm(20000, 7 + allowed);
    EXPECT_GT(counts.exchanges, 0);
    EXPECT_EQ(counts.congratulations, 0);
  }
}

}  // namespace
}  // namespace tileslide_test
