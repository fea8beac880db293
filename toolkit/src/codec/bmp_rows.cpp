// Row converters for uncompressed BMP pixels; the common layouts start with a vector kernel (row_kernels.h).
#include "codec/bmp_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "codec/byte_order.h"
#include "codec/row_kernels.h"

namespace tk::bmp::detail {
namespace {

constexpr Pixel Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// One bit-field channel scaled to 0..255 as round(v * 255 / (2^n - 1)), so that the largest value is
// white and the result matches the reference renderings exactly.
class ChannelScale {
 public:
  explicit ChannelScale(const ChannelMask& m)
      : mask_(m.mask), shift_(m.shift), max_(m.bits ? (std::uint64_t{1} << m.bits) - 1 : 0) {
    if (m.bits > 0 && m.bits <= kTableBits) {
      table_.resize(max_ + 1);
      for (std::uint64_t v = 0; v <= max_; ++v) table_[v] = static_cast<std::uint8_t>(widen(v));
    }
  }

  std::uint32_t operator()(std::uint32_t pixel) const {
    if (max_ == 0) return 0;
    const std::uint32_t v = (pixel & mask_) >> shift_;
    return table_.empty() ? widen(v) : table_[v];
  }

 private:
  static constexpr int kTableBits = 12;
  std::uint32_t widen(std::uint64_t v) const {
    return static_cast<std::uint32_t>((v * 510 + max_) / (2 * max_));
  }

  std::uint32_t mask_;
  int shift_;
  std::uint64_t max_;
  std::vector<std::uint8_t> table_;
};

class BitFields {
 public:
  explicit BitFields(const Format& f) : r_(f.red), g_(f.green), b_(f.blue) {}
  Pixel operator()(std::uint32_t v) const { return Rgb(r_(v), g_(v), b_(v)); }

 private:
  ChannelScale r_, g_, b_;
};

// Rows are converted in file order; the caller hears how far they have got about this often.
constexpr std::size_t kProgressBytes = std::size_t{8} << 20;

// Runs `convert(src, dst)` for each stored row, in file order, with the surface row it lands on.
template <typename Convert>
void ForEachRow(std::span<const std::uint8_t> file, const Format& f, Surface& out, Convert convert) {
  const std::uint8_t* base = file.data() + f.pixelOffset;
  const int rowsPerStep =
      f.consumed
          ? static_cast<int>(std::max<std::size_t>(1, kProgressBytes / std::max<std::size_t>(f.rowStride, 1)))
          : f.height;
  for (int first = 0; first < f.height; first += rowsPerStep) {
    const int last = std::min(f.height, first + rowsPerStep);
    for (int r = first; r < last; ++r)
      convert(base + static_cast<std::size_t>(r) * f.rowStride, out.row(f.topDown ? r : f.height - 1 - r));
    if (f.consumed) (*f.consumed)(f.pixelOffset + static_cast<std::size_t>(last) * f.rowStride);
  }
}

void Indexed(std::span<const std::uint8_t> file, const Format& f, Surface& out) {
  const Pixel* pal = f.palette.data();  // 256 entries: any 8-bit index is inside
  const int w = f.width;
  switch (f.bitsPerPixel) {
    case 8: {
      const RowKernels& kernels = Kernels();
      ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
        for (int x = kernels.index8(s, d, w, pal); x < w; ++x) d[x] = pal[s[x]];
      });
      break;
    }
    case 4:
      ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
        int x = 0;
        for (; x + 2 <= w; x += 2, ++s) {
          d[x] = pal[*s >> 4];
          d[x + 1] = pal[*s & 15];
        }
        if (x < w) d[x] = pal[*s >> 4];
      });
      break;
    case 2:
      ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
        for (int x = 0; x < w; ++x) d[x] = pal[(s[x >> 2] >> (6 - 2 * (x & 3))) & 3];
      });
      break;
    case 1:
      ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
        for (int x = 0; x < w; ++x) d[x] = pal[(s[x >> 3] >> (7 - (x & 7))) & 1];
      });
      break;
  }
}

// B, G, R bytes to 0x00RRGGBB: the vector kernel first, then three 32-bit reads for every four pixels
// left, then single pixels.
void Row24(const std::uint8_t* s, Pixel* d, int w) {
  int x = Kernels().bgr24(s, d, w);
  for (; x + 4 <= w; x += 4) {
    const std::uint32_t a = ReadU32(s + 3 * x), b = ReadU32(s + 3 * x + 4), c = ReadU32(s + 3 * x + 8);
    d[x] = a & 0xFFFFFF;
    d[x + 1] = (a >> 24) | ((b & 0xFFFF) << 8);
    d[x + 2] = (b >> 16) | ((c & 0xFF) << 16);
    d[x + 3] = c >> 8;
  }
  for (; x < w; ++x) d[x] = Rgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
}

// B, G, R, spare to 0x00RRGGBB: the spare byte is dropped, so the picture is opaque.
void Row32(const std::uint8_t* s, Pixel* d, int w) {
  int x = Kernels().bgrx32(s, d, w);
  for (; x < w; ++x) d[x] = ReadU32(s + 4 * x) & 0xFFFFFF;
}

// A channel of up to 8 bits scaled as ChannelScale does, in 16-bit arithmetic: round(v * 255 / max)
// is (v * mul + add) >> shift exactly for every v (constants found by exhaustive search per width, with
// max * mul + add < 2^16), so the vector kernels convert many pixels at once with no table at all.
struct Scale16 {
  std::uint16_t mul, add, shift;
};
constexpr std::array<Scale16, 9> kScale16 = {{
    {0, 0, 0},  // a channel the masks leave out is 0
    {255, 0, 0},
    {85, 0, 0},
    {73, 0, 1},
    {17, 0, 0},
    {527, 23, 6},
    {259, 33, 6},
    {129, 0, 6},
    {1, 0, 0},
}};

Channel16 NarrowChannel(const ChannelMask& m) {
  const Scale16 k = kScale16[static_cast<std::size_t>(m.bits)];
  return {static_cast<std::uint16_t>(m.shift), static_cast<std::uint16_t>(m.bits ? (1u << m.bits) - 1 : 0),
          k.mul, k.add, k.shift};
}

std::uint32_t Scale(const Channel16& c, std::uint32_t v) {
  return ((((v >> c.from) & c.max) * c.mul + c.add) & 0xFFFF) >> c.shift;
}

// 16-bit pixels whose channels have at most 8 bits each (5-5-5, 5-6-5, 4-4-4 and the like).
void NarrowPixels16(std::span<const std::uint8_t> file, const Format& f, Surface& out) {
  const Channel16 rgb[3] = {NarrowChannel(f.red), NarrowChannel(f.green), NarrowChannel(f.blue)};
  const int w = f.width;
  const RowKernels& kernels = Kernels();
  ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
    for (int x = kernels.narrow16(s, d, w, rgb); x < w; ++x) {
      const std::uint32_t v = ReadU16(s + 2 * x);
      d[x] = Rgb(Scale(rgb[0], v), Scale(rgb[1], v), Scale(rgb[2], v));
    }
  });
}

// Channels wider than 8 bits: one table over every 16-bit value turns a pixel into one lookup.
// Building it (65,536 entries) costs about as much as converting that many pixels channel by channel,
// so it is kept per thread for the last mask set: repeated decodes of one kind of file pay for it
// once, and a small picture with masks not seen before is converted channel by channel instead.
class Table16 {
 public:
  // The table for `f`'s masks, or null when `pixels` is too few to pay for building one.
  static const Pixel* For(const Format& f, std::size_t pixels) {
    thread_local Table16 cache;
    const std::array<std::uint32_t, 3> masks = {f.red.mask, f.green.mask, f.blue.mask};
    if (cache.table_.empty() || cache.masks_ != masks) {
      if (pixels < kEntries / 2) return nullptr;
      const BitFields fields(f);
      cache.table_.resize(kEntries);
      for (std::uint32_t v = 0; v < kEntries; ++v) cache.table_[v] = fields(v);
      cache.masks_ = masks;
    }
    return cache.table_.data();
  }

 private:
  static constexpr std::uint32_t kEntries = 65536;
  std::array<std::uint32_t, 3> masks_{};
  std::vector<Pixel> table_;
};

void Pixels16(std::span<const std::uint8_t> file, const Format& f, Surface& out) {
  if (f.red.bits <= 8 && f.green.bits <= 8 && f.blue.bits <= 8) {
    NarrowPixels16(file, f, out);
    return;
  }
  const int w = f.width;
  if (const Pixel* table = Table16::For(f, out.pixelCount())) {
    ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
      for (int x = 0; x < w; ++x) d[x] = table[ReadU16(s + 2 * x)];
    });
  } else {
    const BitFields fields(f);
    ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
      for (int x = 0; x < w; ++x) d[x] = fields(ReadU16(s + 2 * x));
    });
  }
}

bool IsBgrx(const Format& f) {
  return f.red.mask == 0x00FF0000 && f.green.mask == 0x0000FF00 && f.blue.mask == 0x000000FF;
}

void Pixels32(std::span<const std::uint8_t> file, const Format& f, Surface& out) {
  const int w = f.width;
  if (f.storage == Storage::kRgb || IsBgrx(f)) {
    ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) { Row32(s, d, w); });
    return;
  }
  const BitFields fields(f);
  ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
    for (int x = 0; x < w; ++x) d[x] = fields(ReadU32(s + 4 * x));
  });
}

// 64-bit channels are linear light in signed 2.13 fixed point (8192 = 1.0); we show sRGB.
std::uint32_t LinearToSrgb(std::uint16_t raw) {
  static const std::array<std::uint8_t, 8193> table = [] {
    std::array<std::uint8_t, 8193> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double c = static_cast<double>(i) / 8192.0;
      const double s = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
      t[i] = static_cast<std::uint8_t>(std::lround(s * 255.0));
    }
    return t;
  }();
  const auto v = static_cast<std::int16_t>(raw);
  return v <= 0 ? 0 : v >= 8192 ? 255 : table[static_cast<std::size_t>(v)];
}

void Pixels64(std::span<const std::uint8_t> file, const Format& f, Surface& out) {
  const int w = f.width;
  ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) {
    for (int x = 0; x < w; ++x, s += 8)
      d[x] = Rgb(LinearToSrgb(ReadU16(s + 4)), LinearToSrgb(ReadU16(s + 2)), LinearToSrgb(ReadU16(s)));
  });
}

}  // namespace

void DecodeRows(std::span<const std::uint8_t> file, const Format& f, Surface& out) {
  const int w = f.width;
  switch (f.bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
      Indexed(file, f, out);
      break;
    case 16:
      Pixels16(file, f, out);
      break;
    case 24:
      ForEachRow(file, f, out, [&](const std::uint8_t* s, Pixel* d) { Row24(s, d, w); });
      break;
    case 32:
      Pixels32(file, f, out);
      break;
    case 64:
      Pixels64(file, f, out);
      break;
  }
}

}  // namespace tk::bmp::detail
