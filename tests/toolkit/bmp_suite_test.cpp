// The public BMP suite (kept in tests/data): good files against their reference renderings,
// the questionable and bad ones against a table of what this decoder does with each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "codec/bmp.h"
#include "codec/bmp_format.h"
#include "paths.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

fs::path Suite() { return tk_test::DataDir() / "bmpsuite"; }

tk::bmp::DecodeResult DecodeFile(const std::string& name) {
  return tk::bmp::Decode(tk_test::ReadFile(Suite() / name));
}

struct Reference {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

Reference LoadReference(const std::string& name) {
  Reference r;
  int channels = 0;
  stbi_uc* data = stbi_load((Suite() / name).c_str(), &r.width, &r.height, &channels, 4);
  if (!data) throw std::runtime_error("cannot read reference " + name);
  r.rgba.assign(data, data + static_cast<std::size_t>(r.width) * r.height * 4);
  stbi_image_free(data);
  return r;
}

// How `picture` differs from a reference: "" when every pixel's red, green and blue lie within
// `tolerance`. Pixels the reference marks fully transparent have arbitrary colours and are skipped.
// `swapRedGreen` compares against the reference with red and green exchanged.
std::string Differences(const tk::Surface& picture, const std::string& refName, int tolerance = 0,
                        bool swapRedGreen = false) {
  const Reference ref = LoadReference(refName);
  if (ref.width != picture.width() || ref.height != picture.height()) {
    std::ostringstream out;
    out << "size " << picture.width() << " x " << picture.height() << ", reference " << ref.width << " x "
        << ref.height;
    return out.str();
  }
  int mismatches = 0, worst = 0;
  std::string first;
  for (int y = 0; y < ref.height; ++y) {
    for (int x = 0; x < ref.width; ++x) {
      const std::uint8_t* r = &ref.rgba[(static_cast<std::size_t>(y) * ref.width + x) * 4];
      if (r[3] == 0) continue;
      const tk::Pixel p = picture.row(y)[x];
      const int got[3] = {static_cast<int>(p >> 16) & 255, static_cast<int>(p >> 8) & 255,
                          static_cast<int>(p) & 255};
      const int want[3] = {swapRedGreen ? r[1] : r[0], swapRedGreen ? r[0] : r[1], r[2]};
      int diff = 0;
      for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(got[c] - want[c]));
      if (diff <= tolerance) continue;
      if (mismatches++ == 0) {
        std::ostringstream out;
        out << "first at (" << x << ", " << y << "): got " << got[0] << "," << got[1] << "," << got[2]
            << " want " << want[0] << "," << want[1] << "," << want[2];
        first = out.str();
      }
      worst = std::max(worst, diff);
    }
  }
  if (mismatches == 0) return "";
  return std::to_string(mismatches) + " pixels differ (worst by " + std::to_string(worst) + "), " + first;
}

// The suite's list of acceptable references per file.
std::map<std::string, std::vector<std::string>> ReferenceList() {
  std::map<std::string, std::vector<std::string>> refs;
  std::ifstream in(Suite() / "refs.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string file, ref;
    fields >> file;
    while (fields >> ref) refs[file].push_back(ref);
  }
  return refs;
}

class BmpSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Suite() / "refs.tsv")) GTEST_FAIL() << "the BMP suite is missing: " << Suite();
  }
};

// Every good file equals one of its references exactly (16-bit channels too, by the rounding formula).
TEST_F(BmpSuite, EveryGoodFileMatchesAReference) {
  const auto refs = ReferenceList();
  int checked = 0;
  for (const auto& [file, candidates] : refs) {
    if (file.rfind("g/", 0) != 0) continue;
    SCOPED_TRACE(file);
    ++checked;
    const tk::bmp::DecodeResult r = DecodeFile(file);
    ASSERT_TRUE(r.ok()) << r.error;
    std::string report;
    bool matched = false;
    for (const std::string& ref : candidates) {
      const std::string diff = Differences(r.picture, ref);
      if (diff.empty()) matched = true;
      report += ref + ": " + diff + "; ";
    }
    EXPECT_TRUE(matched) << report;
  }
  EXPECT_EQ(checked, 27) << "the suite's list of good files changed";
}

// What this decoder does with a questionable or bad file.
struct Shows {
  std::string reference;
  int tolerance = 0;
  bool swapRedGreen = false;
};
struct Refuses {
  std::string reason;  // a substring of the reason
};
struct DecodesSomething {};  // no reference: decoded at the declared size without reading outside
using Outcome = std::variant<Shows, Refuses, DecodesSomething>;

void Check(const std::string& file, const Outcome& outcome) {
  SCOPED_TRACE(file);
  const tk::bmp::DecodeResult r = DecodeFile(file);
  if (const auto* refuses = std::get_if<Refuses>(&outcome)) {
    EXPECT_FALSE(r.ok()) << "decoded " << r.picture.width() << " x " << r.picture.height();
    EXPECT_NE(r.error.find(refuses->reason), std::string::npos) << "reason: " << r.error;
    return;
  }
  ASSERT_TRUE(r.ok()) << r.error;
  if (const auto* shows = std::get_if<Shows>(&outcome)) {
    EXPECT_EQ(Differences(r.picture, shows->reference, shows->tolerance, shows->swapRedGreen), "")
        << "against " << shows->reference;
  } else {
    EXPECT_EQ(r.picture.width(), 127);
    EXPECT_EQ(r.picture.height(), 64);
  }
}

TEST_F(BmpSuite, QuestionableFiles) {
  const std::vector<std::pair<std::string, Outcome>> table = {
      {"q/pal1huffmsb.bmp", Refuses{"OS/2 Huffman 1D compression is not supported"}},
      {"q/pal1p1.bmp", Shows{"ref/pal1p1.png"}},
      {"q/pal2.bmp", Shows{"ref/pal2.png"}},
      {"q/pal2color.bmp", Shows{"ref/pal2color.png"}},
      // Undefined RLE pixels are black: the suite's "-b" rendering.
      {"q/pal4rlecut.bmp", Shows{"ref/pal4rlecut-b.png"}},
      {"q/pal4rletrns.bmp", Shows{"ref/pal4rletrns-b.png"}},
      {"q/pal8rlecut.bmp", Shows{"ref/pal8rlecut-b.png"}},
      {"q/pal8rletrns.bmp", Shows{"ref/pal8rletrns-b.png"}},
      {"q/pal8offs.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2-hs.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2-sz.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2sp.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2v2-16.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2v2-40sz.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2v2-sz.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8os2v2.bmp", Shows{"ref/pal8.png"}},
      {"q/pal8oversizepal.bmp", Shows{"ref/pal8.png"}},
      {"q/rgb16-231.bmp", Shows{"ref/rgb16-231.png"}},
      {"q/rgb16-3103.bmp", Shows{"ref/rgb16-3103.png"}},
      {"q/rgb16faketrns.bmp", Shows{"ref/rgb16.png"}},  // opaque: the unused bit is not alpha
      {"q/rgb24jpeg.bmp", Refuses{"embedded JPEG pictures are not supported"}},
      {"q/rgb24largepal.bmp", Shows{"ref/rgb24.png"}},
      {"q/rgb24lprof.bmp", Shows{"ref/rgb24.png"}},  // the linked profile is not followed
      {"q/rgb24png.bmp", Refuses{"embedded PNG pictures are not supported"}},
      {"q/rgb24prof.bmp", Shows{"ref/rgb24.png"}},
      // No colour management: the swap that the embedded profile would undo stays visible.
      {"q/rgb24prof2.bmp", Shows{"ref/rgb24.png", 0, true}},
      {"q/rgb24rle24.bmp", Shows{"ref/pal8.png"}},
      // Channels wider than 8 bits: we round v * 255 / (2^n - 1); the references truncate it (by 1 at most).
      {"q/rgb32-111110.bmp", Shows{"ref/rgb24.png", 1}},
      {"q/rgb32-7187.bmp", Shows{"ref/rgb32-7187.png", 1}},
      {"q/rgb32-xbgr.bmp", Shows{"ref/rgb24.png"}},
      {"q/rgb32fakealpha.bmp", Shows{"ref/rgb24.png"}},  // opaque: the spare byte is not alpha
      {"q/rgb32h52.bmp", Shows{"ref/rgb24.png"}},
      // Alpha is ignored: colours compared where the reference is not fully transparent.
      {"q/rgba16-1924.bmp", Shows{"ref/rgba16-1924.png"}},
      {"q/rgba16-4444.bmp", Shows{"ref/rgba16-4444.png"}},
      {"q/rgba16-5551.bmp", Shows{"ref/rgba16-5551.png"}},
      {"q/rgba32-1.bmp", Shows{"ref/rgba32.png"}},
      {"q/rgba32-1010102.bmp", Shows{"ref/rgba32-1010102.png"}},
      {"q/rgba32-2.bmp", Shows{"ref/rgba32.png"}},
      {"q/rgba32-61754.bmp", Shows{"ref/rgba32-61754.png", 1}},
      {"q/rgba32-81284.bmp", Shows{"ref/rgba32-81284.png", 1}},
      {"q/rgba32abf.bmp", Shows{"ref/rgba32.png"}},
      {"q/rgba32h56.bmp", Shows{"ref/rgba32.png"}},
      {"q/rgba64.bmp", Shows{"ref/rgba32.png", 1}},  // sRGB curve rounding
  };
  for (const auto& [file, outcome] : table) Check(file, outcome);
  EXPECT_EQ(table.size(), 43u) << "every q/ file has a row";
}

TEST_F(BmpSuite, BadFiles) {
  const std::vector<std::pair<std::string, Outcome>> table = {
      {"b/badbitcount.bmp", Refuses{"a bit count of 30000 per pixel is not supported"}},
      {"b/badbitssize.bmp", Shows{"ref/pal1.png"}},  // the image-size field is not needed
      {"b/baddens1.bmp", Shows{"ref/pal1.png"}},
      {"b/baddens2.bmp", Shows{"ref/pal1.png"}},
      {"b/badfilesize.bmp", Shows{"ref/pal1.png"}},  // the file-size field is ignored
      {"b/badheadersize.bmp", Refuses{"the bitmap header has an unknown size (66 bytes)"}},
      {"b/badpalettesize.bmp", Shows{"ref/pal8.png"}},  // the palette ends at the pixel data
      {"b/badplanes.bmp", Refuses{"the plane count is 30000"}},
      // Runs and deltas that overrun the picture are clipped.
      {"b/badrle.bmp", DecodesSomething{}},
      {"b/badrle4.bmp", DecodesSomething{}},
      {"b/badrle4bis.bmp", DecodesSomething{}},
      {"b/badrle4ter.bmp", DecodesSomething{}},
      {"b/badrlebis.bmp", DecodesSomething{}},
      {"b/badrleter.bmp", DecodesSomething{}},
      {"b/badwidth.bmp", Refuses{"the width is -127"}},
      {"b/pal8badindex.bmp", DecodesSomething{}},
      {"b/reallybig.bmp", Refuses{"the picture is too large (3000000 x 2000000 pixels)"}},
      {"b/rgb16-880.bmp", Shows{"ref/rgb16-880.png"}},
      {"b/rletopdown.bmp", Refuses{"RLE pictures cannot be stored top-down"}},
      {"b/shortfile.bmp", Refuses{"the pixel data is cut short (1024 bytes needed, 211 present)"}},
  };
  for (const auto& [file, outcome] : table) Check(file, outcome);
  EXPECT_EQ(table.size(), 20u) << "every b/ file has a row";
}

// Indices past the 101-entry palette show as the undefined colour, never as bytes beyond it.
TEST_F(BmpSuite, IndicesPastThePaletteAreUndefined) {
  const std::vector<std::uint8_t> file = tk_test::ReadFile(Suite() / "b/pal8badindex.bmp");
  const tk::bmp::DecodeResult r = tk::bmp::Decode(file);
  ASSERT_TRUE(r.ok()) << r.error;
  const std::size_t offset = file[10] | (file[11] << 8);
  int pastPalette = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 127; ++x) {
      const std::uint8_t index = file[offset + static_cast<std::size_t>(63 - y) * 128 + x];
      if (index < 101) continue;
      ++pastPalette;
      EXPECT_EQ(r.picture.row(y)[x], tk::bmp::kUndefinedPixel) << "at " << x << ", " << y;
    }
  }
  EXPECT_GT(pastPalette, 0);
}

// A picture file is read only as far as its headers promise: for every file of the suite, with a
// kilobyte of junk after it, the bytes promised decode exactly as the whole file does.
TEST_F(BmpSuite, TheBytesTheHeadersPromiseDecodeAsTheWholeFile) {
  for (const char* folder : {"g", "q", "b"}) {
    for (const auto& entry : fs::directory_iterator(Suite() / folder)) {
      SCOPED_TRACE(entry.path().string());
      std::vector<std::uint8_t> file = tk_test::ReadFile(entry.path());
      const std::size_t headSize = std::min(file.size(), tk::bmp::detail::kHeadBytes);
      const std::uint64_t promised = tk::bmp::detail::BytesToRead({file.data(), headSize});
      file.resize(file.size() + 1024, 0xA5);
      const tk::bmp::DecodeResult whole = tk::bmp::Decode(file);
      const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), promised));
      const tk::bmp::DecodeResult part = tk::bmp::Decode({file.data(), kept});
      EXPECT_EQ(part.error, whole.error);
      ASSERT_EQ(part.picture.size(), whole.picture.size());
      EXPECT_TRUE(std::equal(part.picture.data(), part.picture.data() + part.picture.pixelCount(),
                             whole.picture.data()));
    }
  }
}

}  // namespace
