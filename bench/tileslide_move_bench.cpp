// One tileslide move report that exchanges two tiles (pixel read, two cells drawn, present) against
// a memcpy of the bytes that report touches, in interleaved rounds.
#include <benchmark/benchmark.h>

#include <utility>

#include "core/random.h"
#include "headless_driver.h"
#include "memcpy_floor.h"
#include "rounds.h"
#include "tileslide_window.h"

namespace {

constexpr int kCell = 50;
// Two cells drawn into Image1's picture, then the union of the two (100 x 50 or 50 x 100 pixels)
// copied to the window's client area and from there to what the window shows: three copies of
// 2 x 50 x 50 four-byte pixels.
constexpr std::size_t kBytesTouched = 3 * 2 * kCell * kCell * sizeof(tk::Pixel);

// The program on the headless back end, with a pick two cells from the blank in its row: every move
// report over the blank then exchanges the picked tile with the one between them, back and forth.
class Program {
 public:
  Program() {
    tk::SetClock([] { return tk::TimeOfDay{12, 0, 0, 0}; });
    app_.Create(Form1);
    int bc = 0, br = 0;
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (board[c][r]->number == 16) bc = c, br = r;
    const int pc = bc >= 3 ? bc - 2 : bc + 2;
    app_.Click(Form1->Image1, (pc - 1) * kCell + 25, (br - 1) * kCell + 25);
    picked_ = {pc, br};
    blankX_ = (bc - 1) * kCell + 25;
    blankY_ = (br - 1) * kCell + 25;
  }

  ~Program() {
    TCloseAction action = caHide;
    Form1->FormClose(Form1, action);
    tk::SetClock({});
  }

  void MoveOverBlank() { app_.Move(Form1->Image1, blankX_, blankY_); }

  Tkocka* Picked() const { return board[picked_.first][picked_.second]; }
  int Presents() { return app_.backend().presentCount(); }

 private:
  tk_test::HeadlessApp app_;
  std::pair<int, int> picked_;
  int blankX_ = 0, blankY_ = 0;
};

void BM_MoveReportThatExchanges(benchmark::State& state) {
  Program program;
  const int presentsBefore = program.Presents();
  Tkocka* before = program.Picked();
  program.MoveOverBlank();
  if (program.Picked() == before || program.Presents() == presentsBefore) {
    state.SkipWithError("the move report did not exchange and present");
    return;
  }
  for (auto _ : state) program.MoveOverBlank();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytesTouched));
}
BENCHMARK(BM_MoveReportThatExchanges)->Apply(InRounds);

// The floor: the same number of bytes copied with memcpy, in the same three hops.
void BM_MemcpyFloor(benchmark::State& state) {
  MemcpyHops(state, {kBytesTouched / 3, kBytesTouched / 3, kBytesTouched / 3});
}
BENCHMARK(BM_MemcpyFloor)->Apply(InRounds);

}  // namespace

int main(int argc, char** argv) { return RunInRounds(argc, argv); }
