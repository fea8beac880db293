// One tileslide move report that exchanges two tiles (pixel read, two cells drawn, present) against
// a memcpy of the bytes that report touches, both measured in this run; prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <tk/application.h>

#include "tileslide_window.h"
#include "backend/headless/headless.h"
#include "ui/test_hooks.h"
#include "core/random.h"
#include "median_reporter.h"
#include "memcpy_floor.h"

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
    auto b = std::make_unique<tk::HeadlessBackend>();
    backend_ = b.get();
    tk::testing::ResetApplication(std::move(b));
    tk::SetClock([] { return tk::TimeOfDay{12, 0, 0, 0}; });
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();

    int bc = 0, br = 0;
    for (int c = 1; c <= 4; c++)
      for (int r = 1; r <= 4; r++)
        if (board[c][r]->number == 16) bc = c, br = r;
    const int pc = bc >= 3 ? bc - 2 : bc + 2;
    const int left = Form1->Image1->Left, top = Form1->Image1->Top;
    backend_->mouseDown(Form1->Window(), left + (pc - 1) * kCell + 25, top + (br - 1) * kCell + 25);
    backend_->mouseUp(Form1->Window(), left + (pc - 1) * kCell + 25, top + (br - 1) * kCell + 25);
    Application->ProcessMessages();
    picked_ = {pc, br};
    blankX_ = left + (bc - 1) * kCell + 25;
    blankY_ = top + (br - 1) * kCell + 25;
  }

  ~Program() {
    TCloseAction action = caHide;
    Form1->FormClose(Form1, action);
    tk::testing::ResetApplication(nullptr);
    tk::SetClock({});
  }

  void MoveOverBlank() {
    backend_->mouseMove(Form1->Window(), blankX_, blankY_);
    Application->ProcessMessages();
  }

  Tkocka* Picked() const { return board[picked_.first][picked_.second]; }
  int Presents() const { return backend_->presentCount(); }

 private:
  tk::HeadlessBackend* backend_ = nullptr;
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
BENCHMARK(BM_MoveReportThatExchanges);

// The floor: the same number of bytes copied with memcpy, in the same three hops.
void BM_MemcpyFloor(benchmark::State& state) {
  MemcpyHops(state, {kBytesTouched / 3, kBytesTouched / 3, kBytesTouched / 3});
}
BENCHMARK(BM_MemcpyFloor);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double move = reporter.Real("BM_MoveReportThatExchanges");
  const double floor = reporter.Real("BM_MemcpyFloor");
  if (move > 0 && floor > 0)
    std::printf("ratio: one exchanging move report / memcpy of its %zu bytes = %.1fx\n", kBytesTouched,
                move / floor);
  benchmark::Shutdown();
  return 0;
}
