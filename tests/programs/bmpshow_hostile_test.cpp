// bmpshow pressed with hostile things at its picture path: special files, endless or sparse files,
// tiny files that claim huge pictures, memory running out, names that differ only in case. Each press
// ends at once with the box or the picture, costs what the picture costs, and the next press works.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "bmpshow_fixture.h"
#include "bmpshow_window.h"
#include "codec/bmp.h"
#include "codec/picture_file.h"
#include "headless_app.h"
#include "paths.h"
#include "raster/surface.h"

namespace fs = std::filesystem;

namespace {

using bmpshow_test::Pattern;
using bmpshow_test::Window;

const std::string kFile = "\"c:\\bitmap3.bmp\"";

// Bytes of `s`'s pixel memory that are resident: what decoding it really cost.
std::uint64_t ResidentBytes(const tk::Surface& s) {
  if (s.empty()) return 0;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(s.data()) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(s.data() + s.pixelCount());
  std::vector<unsigned char> in((end - begin + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0) return UINT64_MAX;
  std::uint64_t resident = 0;
  for (unsigned char c : in) resident += (c & 1) ? page : 0;
  return resident;
}

// A 1 KiB RLE8 file claiming 16384 x 16383 pixels: a few runs on the bottom row, then padding.
std::vector<std::uint8_t> TinyRleClaimingHugeSize() {
  tk_test::BmpFields f;
  f.width = 16384;
  f.height = 16383;
  f.bitsPerPixel = 8;
  f.compression = 1;
  f.palette = {0x000000, 0xFF0000};
  f.colorsUsed = 2;
  for (int i = 0; i < 4; ++i) f.pixels.insert(f.pixels.end(), {255, 1});
  f.pixels.insert(f.pixels.end(), {0, 1});  // end of picture
  f.pixels.resize(1024 - 14 - 40 - 8, 0);
  return tk_test::BuildBmp(f);
}

struct Hostile {
  const char* name;
  std::function<void(Window& w)> make;
  std::optional<std::string> box;          // the box's whole text; none: the press shows a picture
  std::uint64_t maxBytesMapped;            // the file bytes the press may map or read
  std::optional<tk::Size> shows;           // the picture's size when it loads
  std::uint64_t maxResident = UINT64_MAX;  // resident bytes of the loaded picture
  std::function<void()> after = [] {};
};

const tk::Surface kSmall = Pattern(100, 100, 0x11);
// Larger than the memory limit of the "not enough memory" row, which the window's own surfaces are not.
const tk::Surface kLarge = Pattern(1000, 600, 0x66);
constexpr std::uint64_t kPixelMemoryLimit = std::uint64_t{2} << 20;

TEST(BmpShowHostile, EachPressEndsWithTheBoxOrThePictureAtItsOwnCostAndTheNextPressWorks) {
  const std::uint64_t smallFile = tk::bmp::Encode(kSmall).size();
  const std::uint64_t largeFile = tk::bmp::Encode(kLarge).size();
  const std::vector<Hostile> cases = {
      {"a FIFO", [](Window& w) { ASSERT_EQ(mkfifo(w.File().c_str(), 0600), 0); },
       "Cannot open file " + kFile + ": it is a pipe (FIFO), not a file.", 0},
      {"a socket",
       [](Window& w) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, w.File().c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
       },
       "Cannot open file " + kFile + ": it is a socket, not a file.", 0},
      {"a link to /dev/zero", [](Window& w) { fs::create_symlink("/dev/zero", w.File()); },
       "Cannot open file " + kFile + ": it is a device, not a file.", 0},
      {"a picture followed by a 4 GiB hole",
       [](Window& w) {
         tk_test::WriteFile(w.File(), tk::bmp::Encode(kSmall));
         ASSERT_EQ(truncate(w.File().c_str(), (std::int64_t{4} << 30) + 4096), 0);
       },
       std::nullopt, smallFile, tk::Size{100, 100}},
      {"a 1 KiB RLE file claiming 16384 x 16383",
       [](Window& w) { tk_test::WriteFile(w.File(), TinyRleClaimingHugeSize()); }, std::nullopt, 1024,
       tk::Size{16384, 16383}, std::uint64_t{16} << 20},
      {"not enough memory",
       [](Window& w) {
         tk_test::WriteFile(w.File(), tk::bmp::Encode(kLarge));
         tk::LimitPixelMemory(kPixelMemoryLimit);
       },
       "Cannot load file " + kFile + ": not enough memory.", largeFile, std::nullopt, UINT64_MAX,
       [] { tk::LimitPixelMemory(UINT64_MAX); }},
      {"names that differ only in case",
       [](Window& w) {
         tk_test::WriteFile(w.Dir() / "Bitmap3.bmp", tk::bmp::Encode(Pattern(30, 30, 0x22)));
         tk_test::WriteFile(w.Dir() / "BITMAP3.BMP", tk::bmp::Encode(Pattern(40, 40, 0x33)));
         tk_test::WriteFile(w.Dir() / "bitmap3.BMP", tk::bmp::Encode(Pattern(50, 50, 0x44)));
       },
       std::nullopt, 40 * 40 * 3 + 54, tk::Size{40, 40}},  // the first in byte order: BITMAP3.BMP
  };
  const tk::Surface good = Pattern(90, 70, 0x50);
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    c.make(w);
    const tk::PictureFileCounts before = tk::CountPictureFileBytes();
    w.Press();
    const tk::PictureFileCounts after = tk::CountPictureFileBytes();
    c.after();
    EXPECT_LE(after.mapped - before.mapped + after.read - before.read, c.maxBytesMapped + 138);
    if (c.box) {
      ASSERT_EQ(w.app.Messages().size(), 1u);
      EXPECT_EQ(w.app.Messages()[0].Text, *c.box);
    } else {
      EXPECT_TRUE(w.app.Messages().empty());
    }
    if (c.shows) {
      ASSERT_NE(loadedPicture, nullptr);
      EXPECT_EQ(loadedPicture->surface().size(), *c.shows);
      EXPECT_LE(ResidentBytes(loadedPicture->surface()), c.maxResident);
    }

    // The next press, with a plain picture in place, draws it.
    for (const auto& entry : fs::directory_iterator(w.Dir())) fs::remove(entry.path());
    tk_test::WriteFile(w.File(), tk::bmp::Encode(good));
    const std::size_t boxes = w.app.Messages().size();
    w.Press();
    EXPECT_EQ(w.app.Messages().size(), boxes);
    ASSERT_NE(loadedPicture, nullptr);
    EXPECT_EQ(loadedPicture->surface().size(), good.size());
    EXPECT_EQ(w.Shown().pixel(1, 1), good.pixel(0, 0));
  }
}

}  // namespace
