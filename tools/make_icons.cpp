// Draws the three programs' menu icons and writes them as PNG files into the folder given.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "raster/surface.h"

namespace {

using tk::Pixel;
using tk::Surface;

constexpr int kSize = 64;

// --- a PNG writer: RGBA, zlib "stored" blocks (no compression needed for icons this small) ---

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc32(body.data(), body.size()));
}

// `alpha` holds 0 where the icon is transparent.
std::vector<std::uint8_t> EncodePng(const Surface& s, const std::vector<std::uint8_t>& alpha) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < s.height(); ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < s.width(); ++x) {
      const Pixel p = s.row(y)[x];
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
      raw.push_back(alpha[static_cast<std::size_t>(y) * s.width() + x]);
    }
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (last) break;
  }
  Put32(z, (b << 16) | a);
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(s.width()));
  Put32(ihdr, static_cast<std::uint32_t>(s.height()));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

Pixel Rgb(int r, int g, int b) { return static_cast<Pixel>((r << 16) | (g << 8) | b); }

// --- the icons ---

// A 4 x 4 board of aqua tiles with black outlines and one white blank.
Surface TileslideIcon() {
  Surface s(kSize, kSize, Rgb(212, 208, 200));
  s.frame({0, 0, kSize, kSize}, Rgb(64, 64, 64));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const tk::Rect cell = tk::MakeRect(2 + c * 15, 2 + r * 15, 15, 15);
      if (c == 2 && r == 3) {
        s.fill(cell, Rgb(255, 255, 255));
        continue;
      }
      s.fill(cell, Rgb(0, 255, 255));
      s.frame(cell, Rgb(0, 0, 0));
      // A small mark standing for the tile's number: more dots for later tiles.
      const int n = r * 4 + c + 1;
      for (int d = 0; d < (n % 4) + 1; ++d) s.fill(tk::MakeRect(cell.left + 4 + 2 * d, cell.top + 6, 1, 3), 0);
    }
  // An arrow sliding the tile beside the blank into it.
  for (int i = 0; i < 5; ++i) s.fill(tk::MakeRect(27 + i, 52 - i, 1, 2 * i + 1), Rgb(200, 0, 0));
  return s;
}

// Two jigsaw pieces over a sea with a fish, one piece lifted out of its place.
Surface PicjigsawIcon() {
  Surface s(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) s.setPixel(x, y, Rgb(30, 110 + y, 160 + y));
  // The fish: an ellipse body and a tail.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double dx = (x - 30) / 16.0, dy = (y - 30) / 9.0;
      if (dx * dx + dy * dy <= 1) s.setPixel(x, y, Rgb(255, 140 - (y - 21) * 4, 0));
      if (x >= 44 && x <= 54 && std::abs(y - 30) <= (x - 44)) s.setPixel(x, y, Rgb(230, 90, 0));
    }
  s.fill({20, 26, 23, 29}, 0);
  // The grid of pieces, and the hole of the lifted one.
  for (int i = 0; i <= 2; ++i) {
    s.fill({0, i * 31, kSize, i * 31 + 1}, Rgb(40, 40, 40));
    s.fill({i * 31, 0, i * 31 + 1, kSize}, Rgb(40, 40, 40));
  }
  s.fill({32, 32, 62, 62}, Rgb(255, 255, 255));
  Surface piece(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) piece.setPixel(x, y, Rgb(30, 142 + y, 192 + y));
  piece.frame(piece.bounds(), Rgb(40, 40, 40));
  s.draw(piece, {26, 26});
  return s;
}

// A picture with a sky, a sun and a hill, and a button beside it.
Surface BmpshowIcon() {
  Surface s(kSize, kSize, Rgb(212, 208, 200));
  const tk::Rect pic{4, 8, 44, 56};
  for (int y = pic.top; y < pic.bottom; ++y)
    for (int x = pic.left; x < pic.right; ++x) {
      const bool hill = y > 40 - 8 * std::sin((x - 4) / 12.0);
      const double sun = std::hypot(x - 32, y - 20);
      s.setPixel(x, y, hill ? Rgb(40, 150 - (y - 32) * 2, 40) : sun < 6 ? Rgb(255, 220, 40) : Rgb(120, 180, 250));
    }
  s.frame(pic, 0);
  s.setPixel(pic.left, pic.top, Rgb(255, 255, 255));
  const tk::Rect btn{48, 20, 62, 44};
  s.frame(btn, 0);
  s.fill({btn.left + 1, btn.top + 1, btn.right - 2, btn.top + 2}, Rgb(255, 255, 255));
  s.fill({btn.left + 1, btn.top + 1, btn.left + 2, btn.bottom - 2}, Rgb(255, 255, 255));
  s.fill({btn.left + 1, btn.bottom - 2, btn.right - 1, btn.bottom - 1}, Rgb(128, 128, 128));
  s.fill({btn.right - 2, btn.top + 1, btn.right - 1, btn.bottom - 1}, Rgb(128, 128, 128));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
    return 2;
  }
  const std::vector<std::pair<std::string, Surface>> icons = {
      {"tileslide", TileslideIcon()}, {"picjigsaw", PicjigsawIcon()}, {"bmpshow", BmpshowIcon()}};
  for (const auto& [name, surface] : icons) {
    const std::vector<std::uint8_t> opaque(surface.pixelCount(), 255);
    const auto png = EncodePng(surface, opaque);
    const std::string path = std::string(argv[1]) + "/" + name + ".png";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
