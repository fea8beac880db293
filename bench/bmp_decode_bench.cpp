// Decoding 8000 x 6000 BMP files (24-, 32-, 8-bit and RLE8) against a memcpy floor and two peers
// (stb_image, SDL2), all in one run; prints each time as a ratio to the floor and to the faster peer.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "codec/bmp.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

std::uint32_t Hash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352D;
  v ^= v >> 15;
  v *= 0x846CA68B;
  return v ^ (v >> 16);
}

// A photo-like picture: gradients with noise.
tk::Surface TrueColourPicture() {
  tk::Surface s = tk::Surface::Uninitialized(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    tk::Pixel* row = s.row(y);
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t n = Hash(static_cast<std::uint32_t>(y * kWidth + x)) & 0x0F0F0F;
      row[x] = ((((x * 255 / kWidth) << 16) | ((y * 255 / kHeight) << 8) | ((x + y) & 0xFF)) ^ n) & 0xFFFFFF;
    }
  }
  return s;
}

// 200 colours in flat patches of 40 pixels, with a band of noise every 8th block of rows, so RLE8
// holds both encoded runs and absolute stretches.
tk::Surface PalettePicture() {
  tk::Surface s = tk::Surface::Uninitialized(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    tk::Pixel* row = s.row(y);
    const bool noisy = (y / 32) % 8 == 0;
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t index = noisy ? Hash(static_cast<std::uint32_t>(y * kWidth + x)) % 200
                                        : ((x / 40) * 7 + (y / 32) * 13) % 200;
      row[x] = Hash(index) & 0xFFFFFF;
    }
  }
  return s;
}

struct Input {
  std::string name;
  std::vector<std::uint8_t> file;
  bool stbReads;  // stb_image has no RLE
};

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs = [] {
    const tk::Surface trueColour = TrueColourPicture();
    const tk::Surface palette = PalettePicture();
    return std::vector<Input>{
        {"rgb24", tk::bmp::Encode(trueColour, 24), true},
        {"rgb32", tk::bmp::Encode(trueColour, 32), true},
        {"pal8", tk::bmp::Encode(palette, 8), true},
        {"rle8", tk::bmp::EncodeRle8(palette), false},
    };
  }();
  return inputs;
}

void Decode(benchmark::State& state, const Input* in) {
  for (auto _ : state) {
    tk::bmp::DecodeResult r = tk::bmp::Decode(in->file);
    benchmark::DoNotOptimize(r.picture.data());
  }
}

// The floor: the decoder's output bytes copied into memory obtained as the decoder obtains its own.
void MemcpyFloor(benchmark::State& state) {
  const tk::Surface source = tk::bmp::Decode(Inputs()[0].file).picture;
  for (auto _ : state) {
    tk::Surface copy = tk::Surface::Uninitialized(kWidth, kHeight);
    std::memcpy(copy.data(), source.data(), source.pixelCount() * sizeof(tk::Pixel));
    benchmark::DoNotOptimize(copy.data());
  }
}

void Stb(benchmark::State& state, const Input* in) {
  for (auto _ : state) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(in->file.data(), static_cast<int>(in->file.size()), &w, &h, &channels, 4);
    if (!pixels) {
      state.SkipWithError(stbi_failure_reason());
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

void Sdl(benchmark::State& state, const Input* in) {
  for (auto _ : state) {
    SDL_Surface* loaded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(in->file.data(), static_cast<int>(in->file.size())), 1);
    SDL_Surface* converted = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!converted) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    benchmark::DoNotOptimize(converted->pixels);
    SDL_FreeSurface(converted);
  }
}

// Keeps the median time (ms) of each benchmark while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  std::map<std::string, double> medianMs;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
      medianMs[run.run_name.function_name] = run.GetAdjustedRealTime() *
                                             benchmark::GetTimeUnitMultiplier(run.time_unit) /
                                             benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond);
    }
  }
};

// Checks once, outside the timings, that the decoder gives back the pictures that were encoded.
bool DecodesCorrectly() {
  const tk::Surface trueColour = TrueColourPicture();
  const tk::Surface palette = PalettePicture();
  for (const Input& in : Inputs()) {
    const tk::Surface& expected = in.name.rfind("rgb", 0) == 0 ? trueColour : palette;
    const tk::bmp::DecodeResult r = tk::bmp::Decode(in.file);
    if (!r.ok() || r.picture.size() != expected.size() ||
        std::memcmp(r.picture.data(), expected.data(), expected.pixelCount() * sizeof(tk::Pixel)) != 0) {
      std::fprintf(stderr, "%s: the decoded picture differs from the encoded one\n", in.name.c_str());
      return false;
    }
  }
  return true;
}

void Register(const std::string& name, auto fn) {
  benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults given as flags rather than per benchmark, so that run names stay bare ("decode/rgb24") for
  // scripts/bench_table.py; flags on the command line come later and win.
  std::vector<char*> args = {argv[0]};
  std::string defaults[] = {"--benchmark_min_time=0.5", "--benchmark_repetitions=5",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string& d : defaults) args.push_back(d.data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (!DecodesCorrectly()) return 1;
  Register("memcpy_floor", MemcpyFloor);
  for (const Input& in : Inputs()) {
    Register("decode/" + in.name, [&in](benchmark::State& s) { Decode(s, &in); });
    if (in.stbReads) Register("stb/" + in.name, [&in](benchmark::State& s) { Stb(s, &in); });
    Register("sdl/" + in.name, [&in](benchmark::State& s) { Sdl(s, &in); });
  }
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto& ms = reporter.medianMs;
  if (!ms.count("memcpy_floor")) return 0;  // filtered out
  const double floor = ms["memcpy_floor"];
  std::printf("\n8000 x 6000 into 32-bit pixels, medians; floor = memcpy of the %zu output bytes: %.1f ms\n",
              std::size_t{kWidth} * kHeight * 4, floor);
  std::printf("%-7s %10s %12s %10s %10s %15s\n", "format", "decode ms", "decode/floor", "stb ms", "sdl ms",
              "faster peer/us");
  for (const Input& in : Inputs()) {
    const std::string d = "decode/" + in.name, s = "stb/" + in.name, l = "sdl/" + in.name;
    if (!ms.count(d)) continue;
    const double peer = std::min(ms.count(s) ? ms[s] : 1e300, ms.count(l) ? ms[l] : 1e300);
    std::printf("%-7s %10.1f %12.2f %10s %10s %15s\n", in.name.c_str(), ms[d], ms[d] / floor,
                ms.count(s) ? std::to_string(ms[s]).substr(0, 6).c_str() : "-",
                ms.count(l) ? std::to_string(ms[l]).substr(0, 6).c_str() : "-",
                peer < 1e300 ? (std::to_string(peer / ms[d]).substr(0, 5) + "x").c_str() : "-");
  }
  benchmark::Shutdown();
  return 0;
}
