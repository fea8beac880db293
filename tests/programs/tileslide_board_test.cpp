// The tileslide window, its deal from the clock, the tiles' look, and what closing releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tileslide_fixture.h"

namespace tileslide_test {
namespace {

tk::TimeOfDay FromMilliseconds(std::uint32_t ms) {
  return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
          static_cast<int>(ms % 1000)};
}

// The numbers the deal must give, place by place column by column, worked out from the generator's
// definition alone: state := state * 134775813 + 1, Random(16) is the high half of state * 16.
std::vector<int> DealFromSeed(std::uint32_t seed) {
  std::vector<int> out;
  std::vector<bool> used(17, false);
  while (out.size() < 16) {
    int n;
    do {
      seed = seed * 134775813u + 1u;
      n = static_cast<int>((static_cast<std::uint64_t>(seed) * 16u) >> 32) + 1;
    } while (used[n]);
    used[n] = true;
    out.push_back(n);
  }
  return out;
}

std::vector<int> DealtColumnByColumn() {
  std::vector<int> out;
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) out.push_back(board[c][r] ? board[c][r]->number : 0);
  return out;
}

using BoardTest = TileslideTest;

TEST_F(BoardTest, WindowFollowsItsLayout) {
  Deal();
  EXPECT_EQ(Form1->Left, 192);
  EXPECT_EQ(Form1->Top, 107);
  EXPECT_EQ(Form1->Width(), 278);
  EXPECT_EQ(Form1->Height(), 288);
  EXPECT_EQ(app->Screen(Form1).size(), (tk::Size{270, 261})) << "the client area: the outer size less the frame";
  EXPECT_EQ(Form1->Caption, "Form1");
  EXPECT_EQ(Form1->Color, clBtnFace);
  ASSERT_EQ(Form1->Controls().size(), 1u);
  EXPECT_EQ(Form1->Controls()[0].get(), Form1->Image1);
  EXPECT_EQ(Form1->Image1->BoundsRect(), Rect(32, 32, 232, 232));
  EXPECT_TRUE(Form1->Image1->OnMouseDown && Form1->Image1->OnMouseMove && Form1->Image1->OnMouseUp);
  EXPECT_EQ(Application->MainForm, Form1);
}

// Two readings worked out by hand, then many more against the generator's definition.
TEST_F(BoardTest, DealFollowsTheGeneratorSeededFromTheClock) {
  Deal({0, 0, 0, 0});
  EXPECT_EQ(NumbersOnBoard(), (Rows{{{1, 11, 2, 12}, {14, 6, 8, kBlank}, {4, 3, 15, 9}, {5, 7, 13, 10}}}))
      << Describe(NumbersOnBoard());
  Fresh();
  Deal({12, 34, 56, 789});
  EXPECT_EQ(NumbersOnBoard(), (Rows{{{8, 12, 3, 10}, {5, 2, kBlank, 4}, {6, 9, 15, 7}, {1, 13, 11, 14}}}))
      << Describe(NumbersOnBoard());

  std::vector<std::uint32_t> readings = {0, 1, 27, 999, 1000, 59999, 3599999, 43200000, 86399999};
  for (std::uint32_t i = 0; i < 300; i++) readings.push_back(i * 288007u % 86400000u);
  for (std::uint32_t ms : readings) {
    SCOPED_TRACE(ms);
    Fresh();
    Deal(FromMilliseconds(ms));
    const std::vector<int> dealt = DealtColumnByColumn();
    std::vector<int> sorted = dealt;
    std::sort(sorted.begin(), sorted.end());
    for (int n = 1; n <= 16; n++) ASSERT_EQ(sorted[n - 1], n) << "not a permutation of 1 to 16";
    ASSERT_EQ(dealt, DealFromSeed(ms));
    ASSERT_TRUE(app->Messages().empty());
  }
}

TEST_F(BoardTest, TheDealtBoardPixelByPixel) {
  Deal({7, 7, 7, 7});
  const tk::Surface shown = Shown();
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      SCOPED_TRACE(testing::Message() << "cell (" << c << ", " << r << ") holding " << board[c][r]->number);
      const int n = board[c][r]->number;
      const tk::Surface cell = Cell(shown, c, r);
      // The tile's own picture is what the cell shows, and it is what these canvas calls make.
      TBitmap expected;
      expected.SetWidth(kCell);
      expected.SetHeight(kCell);
      if (n == kBlank) {
        expected.Canvas->Brush.Color = clWhite;
        expected.Canvas->FillRect(Rect(0, 0, 50, 50));
      } else {
        expected.Canvas->Brush.Color = clAqua;
        expected.Canvas->Rectangle(0, 0, 50, 50);
        expected.Canvas->TextOut(20, 20, IntToStr(n));
      }
      EXPECT_TRUE(tk_test::SameSurface(expected.surface(), cell));
      EXPECT_TRUE(tk_test::SameSurface(board[c][r]->bitmap->surface(), cell));

      // The look, read off the pixels: a black outline round aqua with the number in the window-text
      // colour inside it, no ink left of or above (20, 20); the blank is white without an outline.
      int ink = 0, whites = 0;
      for (int y = 0; y < kCell; y++) {
        for (int x = 0; x < kCell; x++) {
          const TColor p = tk::ToColor(cell.row(y)[x]);
          whites += p == clWhite;
          if (n == kBlank) continue;
          const bool edge = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
          if (edge) {
            ASSERT_EQ(p, clBlack) << "outline at " << x << ", " << y;
          } else if (p != clAqua) {
            ASSERT_EQ(p, clWindowText) << "inside at " << x << ", " << y;
            ASSERT_GE(x, 20);
            ASSERT_GE(y, 20);
            ++ink;
          }
        }
      }
      if (n == kBlank) {
        EXPECT_EQ(whites, kCell * kCell);
      } else {
        EXPECT_EQ(whites, 0) << "pure white belongs to the blank alone";
        EXPECT_GT(ink, 10) << "the number is drawn";
      }
    }
  }
}

// The ink of "10" to "15" begins exactly as the ink of "1" does: the same first glyph at the same
// point (20, 20).
TEST_F(BoardTest, TwoDigitNumbersStartWhereOneDigitNumbersDo) {
  Deal();
  auto tile = [](int number) -> const tk::Surface& {
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (board[c][r]->number == number) return board[c][r]->bitmap->surface();
    throw std::logic_error("no such tile");
  };
  const tk::Surface& one = tile(1);
  tk::Rect inkOfOne{kCell, kCell, 0, 0};
  for (int y = 1; y < kCell - 1; y++)
    for (int x = 1; x < kCell - 1; x++)
      if (tk::ToColor(one.row(y)[x]) != clAqua)
        inkOfOne =
            tk::Union(inkOfOne.empty() ? tk::Rect{x, y, x + 1, y + 1} : inkOfOne, {x, y, x + 1, y + 1});
  ASSERT_FALSE(inkOfOne.empty());
  for (int n = 10; n <= 15; n++) {
    SCOPED_TRACE(n);
    const tk::Surface& two = tile(n);
    int leftmost = kCell, topmost = kCell;
    for (int y = 1; y < kCell - 1; y++)
      for (int x = 1; x < kCell - 1; x++)
        if (tk::ToColor(two.row(y)[x]) != clAqua)
          leftmost = std::min(leftmost, x), topmost = std::min(topmost, y);
    EXPECT_EQ(leftmost, inkOfOne.left);
    EXPECT_EQ(topmost, inkOfOne.top);
    for (int y = inkOfOne.top; y < inkOfOne.bottom; y++)
      for (int x = inkOfOne.left; x < inkOfOne.right; x++)
        ASSERT_EQ(two.row(y)[x], one.row(y)[x]) << "the leading 1 differs at " << x << ", " << y;
  }
}

TEST_F(BoardTest, ClosingTheWindowReleasesEveryTileAndEndsTheProgram) {
  const int before = tk::testing::LiveBitmaps();
  Deal();
  EXPECT_EQ(tk::testing::LiveBitmaps(), before + 16 + 1) << "sixteen tiles and Image1's own picture";
  app->backend().requestClose(Form1->Window());
  app->Process();
  EXPECT_TRUE(Form1->Closed());
  EXPECT_TRUE(Application->Terminated());
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) EXPECT_EQ(board[c][r], nullptr);
  EXPECT_EQ(tk::testing::LiveBitmaps(), before + 1) << "only Image1's picture, which the form owns";
  Fresh();
  EXPECT_EQ(tk::testing::LiveBitmaps(), before);
}

// Runs the deal with drawing resources running out after k more size changes, for every k that
// stops it: tiles dealt whole come first, column by column, then at most the tile the error hit,
// then empty places. Pointing at any place the deal did not finish, from every whole neighbour,
// moves and draws nothing; no release congratulates; closing releases all that was made.
TEST_F(BoardTest, ADealCutShortByAPlatformErrorLeavesTheRestAlone) {
  const int before = tk::testing::LiveBitmaps();
  const std::vector<int> expectedNumbers = DealFromSeed(45296789);
  int cutShort = 0;
  for (int k = 0; k < 100; k++) {
    SCOPED_TRACE(testing::Message() << "size changes allowed: " << k);
    Fresh();
    tk::testing::FailBitmapSizeChangesAfter(k);
    Deal({12, 34, 56, 789});
    tk::testing::FailBitmapSizeChangesAfter(-1);
    if (app->Messages().empty()) break;  // the deal got through
    ++cutShort;
    ASSERT_EQ(app->Messages().size(), 1u);
    EXPECT_NE(app->Messages()[0].Text.find("Out of system resources"), std::string::npos)
        << app->Messages()[0].Text;
    EXPECT_TRUE(Form1->Visible());

    // Whole places, then at most one part-made tile, then empty places.
    int place = 0, whole = 0;
    bool partSeen = false;
    for (int c = 1; c <= 4; c++) {
      for (int r = 1; r <= 4; r++, place++) {
        if (Whole(c, r)) {
          ASSERT_EQ(whole, place) << "a whole tile after an unfinished place";
          ++whole;
        } else if (board[c][r]) {
          ASSERT_FALSE(partSeen);
          partSeen = true;
        } else {
          continue;
        }
        EXPECT_EQ(board[c][r]->number, expectedNumbers[place]);
      }
    }
    ASSERT_LT(whole, 16);

    // Image1 makes its canvas on first use; when the error hit that, the first move would make it.
    // Have it made now so that only the handlers' drawing could change what is shown.
    static_cast<void>(static_cast<TColor>(Image()->Canvas->Pixels[0][0]));
    app->Process();
    const Rows numbers = NumbersOnBoard();
    const tk::Surface shownBefore = Shown();
    for (int c = 1; c <= 4; c++) {
      for (int r = 1; r <= 4; r++) {
        if (!Whole(c, r)) continue;
        const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; d++) {
          const int c2 = c + dc[d], r2 = r + dr[d];
          if (c2 < 1 || c2 > 4 || r2 < 1 || r2 > 4 || Whole(c2, r2)) continue;
          SCOPED_TRACE(testing::Message()
                       << "from (" << c << ", " << r << ") to (" << c2 << ", " << r2 << ")");
          Down((c - 1) * kCell + 25, (r - 1) * kCell + 25);
          MoveTo((c2 - 1) * kCell + 25, (r2 - 1) * kCell + 25, tk::kLeftHeld);
          Up((c2 - 1) * kCell + 25, (r2 - 1) * kCell + 25);
          MoveTo((c2 - 1) * kCell + 30, (r2 - 1) * kCell + 30);
          ASSERT_EQ(NumbersOnBoard(), numbers) << Describe(NumbersOnBoard());
          ASSERT_TRUE(tk_test::SameSurface(shownBefore, Shown()));
        }
      }
    }
    EXPECT_EQ(Congratulations(), 0);

    app->backend().requestClose(Form1->Window());
    app->Process();
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) ASSERT_EQ(board[c][r], nullptr);
    Fresh();
    EXPECT_EQ(tk::testing::LiveBitmaps(), before) << "every bitmap made was released";
  }
  EXPECT_GE(cutShort, 32) << "two size changes per tile: every tile's deal was cut short once";
}

// At 00:00:00.027 the deal hands out the blank last, so a deal cut short at the last place can leave
// tiles 1 to 15 whole: in order, the place left unfinished must not pass for the blank.
TEST_F(BoardTest, OrderCheckNeverCountsAnUnfinishedPlace) {
  const tk::TimeOfDay at{0, 0, 0, 27};
  ASSERT_EQ(DealFromSeed(27).back(), kBlank);
  for (const bool emptied : {false, true}) {
    SCOPED_TRACE(emptied ? "the last place empty" : "the last tile without its picture");
    bool found = false;
    for (int k = 0; k < 100 && !found; k++) {
      Fresh();
      tk::testing::FailBitmapSizeChangesAfter(k);
      Deal(at);
      tk::testing::FailBitmapSizeChangesAfter(-1);
      found = board[4][4] != nullptr && !Whole(4, 4);
    }
    ASSERT_TRUE(found);
    if (emptied) {
      delete board[4][4]->bitmap;
      delete board[4][4];
      board[4][4] = nullptr;
    }
    // Tiles 1 to 15 into their places.
    std::vector<Tkocka*> tiles(16, nullptr);
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (Whole(c, r)) tiles[board[c][r]->number] = board[c][r];
    Tkocka* last = board[4][4];
    for (int n = 1; n <= 15; n++) {
      ASSERT_NE(tiles[n], nullptr);
      const int c = (n - 1) % 4 + 1, r = (n - 1) / 4 + 1;
      board[c][r] = tiles[n];
      Image()->Canvas->Draw((c - 1) * kCell, (r - 1) * kCell, tiles[n]->bitmap);
    }
    board[4][4] = last;
    app->Process();

    const size_t messages = app->Messages().size();
    ClickAt(10, 10);
    ClickAt(175, 175);
    // Tile 15 pointed onto the white of the unfinished place: nothing moves.
    Down(125, 175);
    MoveTo(180, 180, tk::kLeftHeld);
    Up(180, 180);
    EXPECT_EQ(board[3][4], tiles[15]);
    EXPECT_EQ(board[4][4], last);
    EXPECT_EQ(app->Messages().size(), messages) << "no box at all: no congratulation, no error";
  }
}

}  // namespace
}  // namespace tileslide_test
