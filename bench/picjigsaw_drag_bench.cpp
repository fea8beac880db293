// One picjigsaw drag step (the move report: composeBoard, buffer drawn on Image1, presenting) against a
// memcpy of the frames that step must carry, both measured in this run; prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <tk/application.h>

#include "picjigsaw_window.h"
#include "backend/headless/headless.h"
#include "ui/test_hooks.h"
#include "median_reporter.h"
#include "memcpy_floor.h"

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
    auto b = std::make_unique<tk::HeadlessBackend>();
    backend_ = b.get();
    tk::testing::ResetApplication(std::move(b));
    RandSeed = 0;
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    if (pieces[1] == nullptr) return;  // the sample picture is missing
    left_ = Form1->Image1->Left;
    top_ = Form1->Image1->Top;
    // Piece 1 starts at (0, 7) and is the lowest index, so a press inside it always picks it.
    backend_->mouseDown(Form1->Window(), left_ + 40, top_ + 30);
    Application->ProcessMessages();
  }

  ~Program() {
    if (Form1 && !Form1->Closed()) {
      backend_->requestClose(Form1->Window());
      Application->ProcessMessages();
    }
    tk::testing::ResetApplication(nullptr);
  }

  bool Ready() const { return dragging && selected == 1; }

  // Drags piece 1 one pixel right, then back, on alternate calls.
  void MoveReport() {
    step_ ^= 1;
    backend_->mouseMove(Form1->Window(), left_ + 200 + step_, top_ + 150, tk::kLeftHeld);
    Application->ProcessMessages();
  }

  int Presents() const { return backend_->presentCount(); }

 private:
  tk::HeadlessBackend* backend_ = nullptr;
  int left_ = 0, top_ = 0, step_ = 0;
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
BENCHMARK(BM_DragStep);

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
BENCHMARK(BM_ComposeBoard);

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
BENCHMARK(BM_DrawBufferOnImage);

// The floor: the same bytes copied with memcpy, in the same four hops.
void BM_MemcpyFloor(benchmark::State& state) {
  MemcpyHops(state, {kBufferBytes, kImageBytes, kImageBytes, kImageBytes});
}
BENCHMARK(BM_MemcpyFloor);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // CPU time is the steadier measure on a shared machine; real time is printed beside it.
  const double stepCpu = reporter.Cpu("BM_DragStep"), floorCpu = reporter.Cpu("BM_MemcpyFloor");
  const double stepReal = reporter.Real("BM_DragStep"), floorReal = reporter.Real("BM_MemcpyFloor");
  if (stepCpu > 0 && floorCpu > 0 && floorReal > 0)
    std::printf(
        "ratio: one drag step / memcpy of its %zu bytes in four hops = %.2fx CPU time, %.2fx real time\n",
        kBytesTouched, stepCpu / floorCpu, stepReal / floorReal);
  benchmark::Shutdown();
  return 0;
}
