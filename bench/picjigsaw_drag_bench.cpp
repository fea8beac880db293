// One picjigsaw drag step (the move report: composeBoard, buffer drawn on Image1, presenting) against a
// memcpy of the frames that step must carry, in interleaved rounds.
#include <benchmark/benchmark.h>

#include "headless_driver.h"
#include "memcpy_floor.h"
#include "picjigsaw_window.h"
#include "rounds.h"

namespace {

// The pieces composed into the 540 x 295 buffer, the buffer drawn into Image1's 540 x 294 picture,
// that copied into the window's client area and from there to what the window shows: four hops.
constexpr std::size_t kBufferBytes = 540 * 295 * sizeof(tk::Pixel);
constexpr std::size_t kImageBytes = 540 * 294 * sizeof(tk::Pixel);
constexpr std::size_t kBytesTouched = kBufferBytes + 3 * kImageBytes;

// The program on the headless back end with piece 1 grabbed: every move report drags it.
class Program {
 public:
  Program() {
    RandSeed = 0;
    app_.Create(Form1);
    if (pieces[1] == nullptr) return;  // the sample picture is missing
    // Piece 1 starts at (0, 7) and is the lowest index, so a press inside it always picks it.
    app_.Press(Form1->Image1, 40, 30);
  }

  ~Program() {
    if (Form1 && !Form1->Closed()) {
      app_.backend().requestClose(Form1->Window());
      app_.Process();
    }
  }

  bool Ready() const { return dragging && selected == 1; }

  // Drags piece 1 one pixel right, then back, on alternate calls.
  void MoveReport() {
    step_ ^= 1;
    app_.Move(Form1->Image1, 200 + step_, 150, tk::kLeftHeld);
  }

  int Presents() { return app_.backend().presentCount(); }

 private:
  tk_test::HeadlessApp app_;
  int step_ = 0;
};

void BM_DragStep(benchmark::State& state) {
  Program program;
  if (!program.Ready()) {
    state.SkipWithError("no piece grabbed (is drives/d/zelvorin/skprog/fish.bmp there?)");
    return;
  }
  const int presentsBefore = program.Presents();
  const int xBefore = pieces[1]->x;
  program.MoveReport();
  if (pieces[1]->x == xBefore || program.Presents() == presentsBefore) {
    state.SkipWithError("the move report did not drag and present");
    return;
  }
  for (auto _ : state) program.MoveReport();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytesTouched));
}
BENCHMARK(BM_DragStep)->Apply(InRounds);

// The parts of a step on their own, to see where the time goes.
void BM_ComposeBoard(benchmark::State& state) {
  Program program;
  if (!program.Ready()) {
    state.SkipWithError("no pieces");
    return;
  }
  for (auto _ : state) {
    composeBoard();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_ComposeBoard)->Apply(InRounds);

void BM_DrawBufferOnImage(benchmark::State& state) {
  Program program;
  if (!program.Ready()) {
    state.SkipWithError("no pieces");
    return;
  }
  composeBoard();
  for (auto _ : state) {
    Form1->Image1->Canvas->Draw(0, 0, buffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}
BENCHMARK(BM_DrawBufferOnImage)->Apply(InRounds);

// The floor: the same bytes copied with memcpy, in the same four hops.
void BM_MemcpyFloor(benchmark::State& state) {
  MemcpyHops(state, {kBufferBytes, kImageBytes, kImageBytes, kImageBytes});
}
BENCHMARK(BM_MemcpyFloor)->Apply(InRounds);

}  // namespace

int main(int argc, char** argv) { return RunInRounds(argc, argv); }
