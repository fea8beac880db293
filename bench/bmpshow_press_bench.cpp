// One bmpshow press with an 8000 x 6000 picture (read, decode, draw, present) against decoding the file
// from a mapping of it, in interleaved rounds; the codec's own file loading is measured beside them.
// With --write-picture PATH it only writes the picture file (bench/bmpshow_memory.sh uses it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "bmpshow_window.h"
#include "codec/bmp.h"
#include "codec/picture_file.h"
#include "common/picture_hash.h"
#include "headless_driver.h"
#include "rounds.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

// A photo-like picture (gradients with noise), so the file is as large as a real one of its size.
tk::Surface Photo() {
  tk::Surface s = tk::Surface::uninitialized(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    tk::Pixel* row = s.row(y);
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t noise = tools::PictureHash(static_cast<std::uint32_t>(y * kWidth + x)) & 0x0F0F0F;
      row[x] =
          ((((x * 255 / kWidth) << 16) | ((y * 255 / kHeight) << 8) | ((x + y) & 0xFF)) ^ noise) & 0xFFFFFF;
    }
  }
  return s;
}

void WritePicture(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = tk::bmp::Encode(Photo(), 24);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The picture file in a scratch drive folder that DRIVE_ROOT points at; removed at exit.
class Drive {
 public:
  Drive() : root_(fs::temp_directory_path() / ("bmpshow-bench-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "c");
    WritePicture(File());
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
  Program() { app_.Create(Form1); }
  void Press() { app_.Key(Form1, tk::Key::Enter); }

 private:
  tk_test::HeadlessApp app_;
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

// The floor: the file mapped and decoded from the mapping, nothing else.
void BM_MappedDecodeFloor(benchmark::State& state) {
  const fs::path file = TheDrive().File();
  for (auto _ : state) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    void* mapped = fd >= 0 && fstat(fd, &st) == 0
                       ? mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                       : MAP_FAILED;
    if (fd >= 0) close(fd);
    if (mapped == MAP_FAILED) {
      state.SkipWithError("cannot map the picture file");
      return;
    }
    const auto r =
        tk::bmp::Decode({static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(st.st_size)});
    benchmark::DoNotOptimize(r.picture.data());
    munmap(mapped, static_cast<std::size_t>(st.st_size));
  }
}

// The codec's own way from file to picture, as bmpshow calls it.
void BM_LoadBmpFile(benchmark::State& state) {
  const fs::path file = TheDrive().File();
  for (auto _ : state) {
    tk::Surface picture = tk::LoadBmpFile(file, "c:\\bitmap3.bmp");
    benchmark::DoNotOptimize(picture.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-picture") == 0) {
    WritePicture(argv[2]);
    return 0;
  }
  using Fn = void (*)(benchmark::State&);
  const std::pair<const char*, Fn> benchmarks[] = {{"BM_Press", BM_Press},
                                                   {"BM_MappedDecodeFloor", BM_MappedDecodeFloor},
                                                   {"BM_LoadBmpFile", BM_LoadBmpFile}};
  for (const auto& [name, fn] : benchmarks) InRounds(benchmark::RegisterBenchmark(name, fn), 9);
  return RunInRounds(argc, argv);
}
