// Every vector kernel set this CPU can run (AVX2 and SSE2 here; the decoder uses only the first)
// against the pixel-by-pixel meaning of each layout: the part of the row a kernel says it did must be
// right, and nothing past it may be written. Widths cover every tail of every loop.
#include "codec/row_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using tk::Pixel;
using tk::bmp::detail::Channel16;
using tk::bmp::detail::RowKernels;

constexpr Pixel kUntouched = 0xDEADBEEF;

struct Row {
  std::vector<std::uint8_t> in;
  std::vector<Pixel> out;
};

// Random input of `bytes` bytes, exactly: a kernel reading past it is caught by the sanitizers.
Row RandomRow(std::mt19937& rng, std::size_t bytes, int w) {
  Row r{std::vector<std::uint8_t>(bytes), std::vector<Pixel>(static_cast<std::size_t>(w), kUntouched)};
  for (auto& b : r.in) b = static_cast<std::uint8_t>(rng());
  return r;
}

// Checks a kernel's claim: 0 <= done <= w, its pixels as expected, the rest left alone.
template <typename Expected>
void CheckRow(const Row& r, int done, Expected expected) {
  const int w = static_cast<int>(r.out.size());
  ASSERT_GE(done, 0);
  ASSERT_LE(done, w);
  for (int x = 0; x < done; ++x) ASSERT_EQ(r.out[x], expected(x)) << "pixel " << x;
  for (int x = done; x < w; ++x)
    ASSERT_EQ(r.out[x], kUntouched) << "pixel " << x << " past the kernel's part";
}

std::uint32_t Channel(std::uint32_t v, int shift, int bits) {
  if (bits == 0) return 0;
  const std::uint32_t max = (1u << bits) - 1;
  return (((v >> shift) & max) * 510 + max) / (2 * max);
}

TEST(RowKernels, EverySetMatchesThePixelByPixelMeaning) {
  ASSERT_GE(tk::bmp::detail::KernelSetCount(), 1);
  // (mul, add, shift) per channel width, as the decoder's table has them.
  const Channel16 k565[3] = {{11, 31, 527, 23, 6}, {5, 63, 259, 33, 6}, {0, 31, 527, 23, 6}};
  const Channel16 k444[3] = {{8, 15, 17, 0, 0}, {4, 15, 17, 0, 0}, {0, 15, 17, 0, 0}};
  const Channel16 kGreyless[3] = {{10, 31, 527, 23, 6}, {0, 0, 0, 0, 0}, {0, 31, 527, 23, 6}};
  struct Masks {
    const char* name;
    const Channel16* rgb;
    int shift[3], bits[3];
  } masks[] = {{"5-6-5", k565, {11, 5, 0}, {5, 6, 5}},
               {"4-4-4", k444, {8, 4, 0}, {4, 4, 4}},
               {"no green", kGreyless, {10, 0, 0}, {5, 0, 5}}};
  std::mt19937 rng(11);
  std::vector<Pixel> palette(256);
  for (auto& p : palette) p = rng() & 0xFFFFFF;

  for (int set = 0; set < tk::bmp::detail::KernelSetCount(); ++set) {
    const RowKernels& k = tk::bmp::detail::KernelSet(set);
    for (int w = 0; w <= 70; ++w) {
      SCOPED_TRACE(std::string(tk::bmp::detail::KernelSetName(set)) + ", width " + std::to_string(w));
      {
        Row r = RandomRow(rng, 3 * static_cast<std::size_t>(w), w);
        CheckRow(r, k.bgr24(r.in.data(), r.out.data(), w), [&](int x) {
          return Pixel{r.in[3 * x + 2]} << 16 | Pixel{r.in[3 * x + 1]} << 8 | r.in[3 * x];
        });
      }
      {
        Row r = RandomRow(rng, 4 * static_cast<std::size_t>(w), w);
        CheckRow(r, k.bgrx32(r.in.data(), r.out.data(), w), [&](int x) {
          return Pixel{r.in[4 * x + 2]} << 16 | Pixel{r.in[4 * x + 1]} << 8 | r.in[4 * x];
        });
      }
      {
        Row r = RandomRow(rng, static_cast<std::size_t>(w), w);
        CheckRow(r, k.index8(r.in.data(), r.out.data(), w, palette.data()),
                 [&](int x) { return palette[r.in[x]]; });
      }
      for (const Masks& m : masks) {
        SCOPED_TRACE(m.name);
        Row r = RandomRow(rng, 2 * static_cast<std::size_t>(w), w);
        CheckRow(r, k.narrow16(r.in.data(), r.out.data(), w, m.rgb), [&](int x) {
          const std::uint32_t v = r.in[2 * x] | r.in[2 * x + 1] << 8;
          return Channel(v, m.shift[0], m.bits[0]) << 16 | Channel(v, m.shift[1], m.bits[1]) << 8 |
                 Channel(v, m.shift[2], m.bits[2]);
        });
      }
      {
        Row r = RandomRow(rng, 0, w);
        const Pixel colour = rng() & 0xFFFFFF;
        CheckRow(r, k.fill(r.out.data(), w, colour), [&](int) { return colour; });
      }
    }
  }
}

// A kernel that does no part of a row it could do would be a silent slowdown, not a fault; but the
// chosen set doing nothing on a long row means no vector code runs at all on this machine.
TEST(RowKernels, TheChosenSetDoesTheBulkOfALongRow) {
  const RowKernels& k = tk::bmp::detail::Kernels();
  if (std::string(tk::bmp::detail::KernelSetName(0)) == "portable") GTEST_SKIP() << "no vector kernels here";
  std::vector<std::uint8_t> in(4 * 1000);
  std::vector<Pixel> out(1000);
  std::vector<Pixel> palette(256);
  EXPECT_GE(k.bgr24(in.data(), out.data(), 1000), 980);
  EXPECT_GE(k.bgrx32(in.data(), out.data(), 1000), 980);
  EXPECT_GE(k.index8(in.data(), out.data(), 1000, palette.data()), 980);
  EXPECT_GE(k.fill(out.data(), 1000, 0), 980);
}

}  // namespace
