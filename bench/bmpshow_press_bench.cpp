// One bmpshow press with an 8000 x 6000 picture (read, decode, draw, present) against reading the
// file and decoding it alone, both in this run; prints the ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tk/application.h>

#include "bmpshow_window.h"
#include "backend/headless/headless.h"
#include "ui/test_hooks.h"
#include "codec/bmp.h"
#include "codec/picture_file.h"
#include "median_reporter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

std::uint32_t Hash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

// A photo-like picture (gradients with noise), so the file is as large as a real one of its size.
tk::Surface Photo() {
  tk::Surface s = tk::Surface::Uninitialized(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    tk::Pixel* row = s.row(y);
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t noise = Hash(static_cast<std::uint32_t>(y * kWidth + x)) & 0x0F0F0F;
      row[x] =
          ((((x * 255 / kWidth) << 16) | ((y * 255 / kHeight) << 8) | ((x + y) & 0xFF)) ^ noise) & 0xFFFFFF;
    }
  }
  return s;
}

// The picture file in a scratch drive folder that DRIVE_ROOT points at; removed at exit.
class Drive {
 public:
  Drive() : root_(fs::temp_directory_path() / ("bmpshow-bench-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "c");
    const std::vector<std::uint8_t> bytes = tk::bmp::Encode(Photo(), 24);
    std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    setenv("DRIVE_ROOT", root_.c_str(), 1);
  }
  ~Drive() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path File() const { return root_ / "c" / "bitmap3.bmp"; }

 private:
  fs::path root_;
};

Drive& TheDrive() {
  static Drive drive;
  return drive;
}

// The program on the headless back end; a press is Enter on the focused button, as a user's would be.
class Program {
 public:
  Program() {
    auto b = std::make_unique<tk::HeadlessBackend>();
    backend_ = b.get();
    tk::testing::ResetApplication(std::move(b));
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
  }
  ~Program() { tk::testing::ResetApplication(nullptr); }

  void Press() {
    backend_->key(Form1->Window(), tk::Key::Enter);
    Application->ProcessMessages();
  }

 private:
  tk::HeadlessBackend* backend_ = nullptr;
};

void BM_Press(benchmark::State& state) {
  TheDrive();
  Program program;
  program.Press();
  // Once, outside the timing: the press drew the picture's corner at (1, 1) and showed no box.
  const tk::Surface corner = tk::LoadBmpFile(TheDrive().File(), "c:\\bitmap3.bmp");
  if (!tk::testing::ShownMessages().empty() || loadedPicture == nullptr || loadedPicture->Width() != kWidth ||
      Form1->Image1->Canvas->Pixels[1][1] != tk::ToColor(corner.row(0)[0])) {
    state.SkipWithError("the press did not draw the picture");
    return;
  }
  for (auto _ : state) program.Press();
}

// The floor: the same file read and decoded by the codec, nothing else.
void BM_ReadAndDecodeFloor(benchmark::State& state) {
  const fs::path file = TheDrive().File();
  for (auto _ : state) {
    tk::Surface picture = tk::LoadBmpFile(file, "c:\\bitmap3.bmp");
    benchmark::DoNotOptimize(picture.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The two are interleaved, so load from elsewhere on a shared machine falls on both alike.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  for (const auto& [name, fn] : std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
           {"BM_Press", BM_Press}, {"BM_ReadAndDecodeFloor", BM_ReadAndDecodeFloor}})
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(1.0)
        ->Repetitions(15);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double press = reporter.Real("BM_Press"), floor = reporter.Real("BM_ReadAndDecodeFloor");
  const double pressCpu = reporter.Cpu("BM_Press"), floorCpu = reporter.Cpu("BM_ReadAndDecodeFloor");
  if (press > 0 && floor > 0)
    std::printf(
        "ratio: one press with an %d x %d picture / reading and decoding the file = %.3fx wall, %.3fx CPU "
        "(target <= 1.1x)\n",
        kWidth, kHeight, press / floor, pressCpu / floorCpu);
  benchmark::Shutdown();
  return 0;
}
