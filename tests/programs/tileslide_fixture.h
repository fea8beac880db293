// Shared ground for the tileslide tests: fresh unit state, a fixed clock, input and board helpers.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tileslide_window.h"
#include "core/random.h"
#include "headless_app.h"

namespace tileslide_test {

inline constexpr int kBlank = 16;
inline constexpr int kCell = 50;

// A board written as it looks: Rows[r - 1][c - 1] is the number in column c, row r.
using Rows = std::array<std::array<int, 4>, 4>;

inline constexpr Rows kInOrder = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, kBlank}}};

// The unit keeps its state in globals; a test binary that runs many tests in one process must start
// each from the state a fresh program has.
inline void ResetUnitState() {
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) board[c][r] = nullptr;
  cellPicked = false;
  cellLeft = cellTop = 0;
  cellColumn = cellRow = 0;
  spareTile = nullptr;
  movesMade.clear();
  movesUndone.clear();
  Form1 = nullptr;
}

inline Rows NumbersOnBoard() {
  Rows rows{};
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) rows[r - 1][c - 1] = board[c][r] ? board[c][r]->number : 0;
  return rows;
}

// The 50 x 50 cell (c, r) of a 200 x 200 picture of the board.
inline tk::Surface Cell(const tk::Surface& s, int c, int r) {
  tk::Surface out(kCell, kCell, 0);
  out.copyFrom(s, tk::MakeRect((c - 1) * kCell, (r - 1) * kCell, kCell, kCell), {0, 0});
  return out;
}

class TileslideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUnitState();
    tk::testing::FailBitmapSizeChangesAfter(-1);
    tk::SetClock([this] { return clock; });
  }

  void TearDown() override {
    ReleaseTiles();
    app.reset();
    tk::testing::FailBitmapSizeChangesAfter(-1);
    tk::SetClock({});
  }

  // The harness drops forms without their close handlers, so the tiles are released here through
  // the unit's own handler: LeakSanitizer then sees only what the unit itself leaks.
  static void ReleaseTiles() {
    if (Form1) {
      TCloseAction action = caHide;
      Form1->FormClose(Form1, action);
    }
  }

  // Ends this run of the program and starts a new application with fresh unit state.
  void Fresh() {
    ReleaseTiles();
    app.reset();
    app = std::make_unique<tk_test::HeadlessApp>();
    ResetUnitState();
  }

  // Makes the window as the program does, with the clock reading `at`.
  void Deal(tk::TimeOfDay at = {12, 0, 0, 0}) {
    clock = at;
    app->Create(Form1);
  }

  TImage* Image() const { return Form1->Image1; }
  tk::Surface Shown() const { return app->ShownControl(Form1->Image1); }

  // Input in Image1's coordinates. The harness's own Press/Release hold only the button concerned;
  // these let a test say which buttons are held, as during a capture.
  void Down(int x, int y, tk::MouseButton b = tk::MouseButton::Left, unsigned held = 0) {
    app->backend().mouseDown(Form1->Window(), Image()->Left + x, Image()->Top + y, b, held | HeldBit(b));
    app->Process();
  }
  void Up(int x, int y, tk::MouseButton b = tk::MouseButton::Left, unsigned held = 0) {
    app->backend().mouseUp(Form1->Window(), Image()->Left + x, Image()->Top + y, b, held | HeldBit(b));
    app->Process();
  }
  void MoveTo(int x, int y, unsigned held = 0) {
    app->backend().mouseMove(Form1->Window(), Image()->Left + x, Image()->Top + y, held);
    app->Process();
  }
  void ClickAt(int x, int y, tk::MouseButton b = tk::MouseButton::Left) {
    Down(x, y, b);
    Up(x, y, b);
  }
  static unsigned HeldBit(tk::MouseButton b) {
    return b == tk::MouseButton::Left    ? tk::kLeftHeld
           : b == tk::MouseButton::Right ? tk::kRightHeld
                                         : tk::kMiddleHeld;
  }

  // Puts the dealt tiles where `rows` says and draws every cell, as if the deal had come out so.
  void Arrange(const Rows& rows) {
    std::map<int, Tkocka*> byNumber;
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) byNumber[board[c][r]->number] = board[c][r];
    ASSERT_EQ(byNumber.size(), 16u);
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) {
        board[c][r] = byNumber.at(rows[r - 1][c - 1]);
        Image()->Canvas->Draw((c - 1) * kCell, (r - 1) * kCell, board[c][r]->bitmap);
      }
    app->Process();
  }

  // The place holds a tile with its whole 50 x 50 picture (a deal cut short may leave less).
  static bool Whole(int c, int r) {
    const Tkocka* t = board[c][r];
    return t && t->bitmap && t->bitmap->Width() == kCell && t->bitmap->Height() == kCell;
  }

  // Every cell of the window shows the picture of the tile the board holds there.
  ::testing::AssertionResult ScreenMatchesBoard() const {
    const tk::Surface shown = Shown();
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++) {
        if (!Whole(c, r)) continue;
        auto same = tk_test::SameSurface(board[c][r]->bitmap->surface(), Cell(shown, c, r));
        if (!same)
          return ::testing::AssertionFailure()
                 << "cell (" << c << ", " << r << ") holding " << board[c][r]->number
                 << " shows another picture: " << same.message();
      }
    return ::testing::AssertionSuccess();
  }

  int Congratulations() const {
    int n = 0;
    for (const auto& m : app->Messages()) n += m.Text == "Gratulujem.";
    return n;
  }

  tk::TimeOfDay clock;
  std::unique_ptr<tk_test::HeadlessApp> app = std::make_unique<tk_test::HeadlessApp>();
};

inline std::string Describe(const Rows& rows) {
  std::string s;
  for (const auto& row : rows) {
    for (int n : row) s += (n == kBlank ? std::string(" __") : (n < 10 ? "  " : " ") + std::to_string(n));
    s += "\n";
  }
  return s;
}

}  // namespace tileslide_test
