// BMP writing: uncompressed 8-, 24- and 32-bit files and RLE8, for fixtures, screenshots and samples.
#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "codec/bmp.h"
#include "codec/byte_order.h"
#include "core/error.h"

namespace tk::bmp {
namespace {

using detail::WriteU16;
using detail::WriteU32;

constexpr std::size_t kHeadersSize = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 pixels per inch

// The picture's colours in ascending order, and each colour's index (keyed without the spare byte).
struct Palette {
  static Pixel Key(Pixel p) { return p & 0xFFFFFF; }

  std::vector<Pixel> colours;
  std::unordered_map<Pixel, std::uint8_t> index;

  explicit Palette(const Surface& picture) {
    const Pixel* p = picture.data();
    const Pixel* end = p + picture.pixelCount();
    Pixel last = Key(*p);
    index.emplace(last, 0);
    for (; p != end; ++p) {
      if (Key(*p) == last) continue;
      last = Key(*p);
      if (index.emplace(last, 0).second && index.size() > 256)
        throw Exception("Cannot encode a picture of more than 256 colours with a palette");
    }
    for (const auto& entry : index) colours.push_back(entry.first);
    std::sort(colours.begin(), colours.end());
    for (std::size_t i = 0; i < colours.size(); ++i) index[colours[i]] = static_cast<std::uint8_t>(i);
  }
};

// Starts a file of `pixelBytes` bytes of pixels: both headers and the palette, if any.
std::vector<std::uint8_t> Start(const Surface& picture, int bpp, std::uint32_t compression,
                                const std::vector<Pixel>& palette, std::uint64_t pixelBytes) {
  // Worked in 64 bits: a BMP file's size field has 32, and a 32-bit size_t must not wrap first.
  const std::uint64_t offset = kHeadersSize + 4 * palette.size();
  if (pixelBytes > std::numeric_limits<std::uint32_t>::max() - offset)
    throw Exception("The picture is too large for a BMP file");
  std::vector<std::uint8_t> file(static_cast<std::size_t>(offset + pixelBytes));
  std::uint8_t* h = file.data();
  h[0] = 'B';
  h[1] = 'M';
  WriteU32(h + 2, static_cast<std::uint32_t>(file.size()));
  WriteU32(h + 10, static_cast<std::uint32_t>(offset));
  WriteU32(h + 14, 40);
  WriteU32(h + 18, static_cast<std::uint32_t>(picture.width()));
  WriteU32(h + 22, static_cast<std::uint32_t>(picture.height()));  // positive: bottom-up
  WriteU16(h + 26, 1);
  WriteU16(h + 28, static_cast<std::uint32_t>(bpp));
  WriteU32(h + 30, compression);
  WriteU32(h + 34, static_cast<std::uint32_t>(pixelBytes));
  WriteU32(h + 38, kPixelsPerMetre);
  WriteU32(h + 42, kPixelsPerMetre);
  WriteU32(h + 46, static_cast<std::uint32_t>(palette.size()));
  std::uint8_t* entry = h + kHeadersSize;
  for (Pixel c : palette) {
    WriteU32(entry, c);  // B, G, R, 0
    entry += 4;
  }
  return file;
}

// Appends one row as RLE8: runs of two or more equal pixels as encoded runs, other stretches as
// absolute runs (at least three pixels, padded to an even length) or single encoded pixels.
void AppendRle8Row(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
      x += run;
      continue;
    }
    // A literal stretch ends where two equal pixels start a run.
    int len = 1;
    while (x + len < width && len < 255 && !(x + len + 1 < width && row[x + len] == row[x + len + 1])) ++len;
    if (len < 3) {
      for (int k = 0; k < len; ++k) out.insert(out.end(), {1, row[x + k]});
    } else {
      out.insert(out.end(), {0, static_cast<std::uint8_t>(len)});
      out.insert(out.end(), row + x, row + x + len);
      if (len & 1) out.push_back(0);
    }
    x += len;
  }
}

}  // namespace

std::vector<std::uint8_t> Encode(const Surface& picture, int bpp) {
  if (bpp != 8 && bpp != 24 && bpp != 32)
    throw Exception("BMP encoding supports 8, 24 or 32 bits per pixel, not " + std::to_string(bpp));
  if (picture.empty()) return {};
  const int w = picture.width(), h = picture.height();
  const std::uint64_t stride = (static_cast<std::uint64_t>(w) * bpp + 31) / 32 * 4;
  std::vector<Pixel> colours;
  std::unordered_map<Pixel, std::uint8_t> index;
  if (bpp == 8) {
    Palette palette(picture);
    colours = std::move(palette.colours);
    index = std::move(palette.index);
  }
  std::vector<std::uint8_t> file = Start(picture, bpp, 0, colours, stride * static_cast<std::uint64_t>(h));
  std::uint8_t* out = file.data() + kHeadersSize + 4 * colours.size();
  for (int y = h - 1; y >= 0; --y, out += stride) {
    const Pixel* p = picture.row(y);
    std::uint8_t* o = out;
    switch (bpp) {
      case 8: {
        Pixel last = Palette::Key(p[0]);
        std::uint8_t lastIndex = index.at(last);
        for (int x = 0; x < w; ++x) {
          if (Palette::Key(p[x]) != last) lastIndex = index.at(last = Palette::Key(p[x]));
          o[x] = lastIndex;
        }
        break;
      }
      case 24:
        for (int x = 0; x < w; ++x, o += 3) {
          o[0] = static_cast<std::uint8_t>(p[x]);
          o[1] = static_cast<std::uint8_t>(p[x] >> 8);
          o[2] = static_cast<std::uint8_t>(p[x] >> 16);
        }
        break;
      case 32:
        for (int x = 0; x < w; ++x, o += 4) WriteU32(o, p[x] & 0xFFFFFF);
        break;
    }
  }
  return file;
}

std::vector<std::uint8_t> EncodeRle8(const Surface& picture) {
  if (picture.empty()) return {};
  const int w = picture.width(), h = picture.height();
  Palette palette(picture);
  std::vector<std::uint8_t> data, indices(static_cast<std::size_t>(w));
  for (int y = h - 1; y >= 0; --y) {
    const Pixel* p = picture.row(y);
    for (int x = 0; x < w; ++x) indices[x] = palette.index.at(Palette::Key(p[x]));
    AppendRle8Row(indices.data(), w, data);
    data.insert(data.end(), {0, static_cast<std::uint8_t>(y == 0 ? 1 : 0)});  // end of line / of picture
  }
  std::vector<std::uint8_t> file = Start(picture, 8, 1, palette.colours, data.size());
  std::copy(data.begin(), data.end(), file.end() - static_cast<std::ptrdiff_t>(data.size()));
  return file;
}

}  // namespace tk::bmp
