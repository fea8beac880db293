// Run-length decoding of BMP pixel data, clipped to the picture.
#include "codec/bmp_rle.h"

#include <algorithm>

#include "codec/bmp.h"
#include "codec/row_kernels.h"

namespace tk::bmp::detail {
namespace {

// Pixels the data leaves undefined are kUndefinedPixel, which is 0: on a surface that starts zeroed,
// skipping them writes nothing, and a small file that skips most of a large picture touches little.
static_assert(kUndefinedPixel == 0, "skipped pixels rely on the surface starting zeroed");

// A write position that only moves forward in storage order (rows from the bottom, each left to
// right), so every pixel is written at most once. x stays within 0..width and y within 0..height;
// y == height means past the top, where nothing more is written.
class Cursor {
 public:
  // `clear`: pixels passed over are written kUndefinedPixel (the surface did not start zeroed).
  Cursor(Surface& s, bool clear) : s_(s), w_(s.width()), h_(s.height()), clear_(clear) {}

  // How many of `n` pixels starting here land inside the picture.
  int room(int n) const { return y_ >= h_ ? 0 : std::min(n, w_ - x_); }
  // The pixel under the cursor; only while room() > 0.
  Pixel* here() { return s_.row(h_ - 1 - y_) + x_; }
  // Moves past `n` pixels just written (n <= room).
  void advance(int n) { x_ += n; }

  void endLine() { skipTo(0, std::min(y_ + 1, h_)); }
  void endPicture() { skipTo(0, h_); }
  void delta(int dx, int dy) {
    const int y = std::min(y_ + dy, h_);
    skipTo(y == h_ ? 0 : std::min(x_ + dx, w_), y);
  }

 private:
  // Moves forward to (x, y); the pixels passed over are undefined.
  void skipTo(int x, int y) {
    if (clear_) {
      for (; y_ < y; ++y_, x_ = 0) std::fill(here(), s_.row(h_ - 1 - y_) + w_, kUndefinedPixel);
      if (y_ < h_ && x > x_) std::fill(here(), here() + (x - x_), kUndefinedPixel);
    }
    y_ = y;
    x_ = x;
  }

  Surface& s_;
  const int w_, h_;
  const bool clear_;
  int x_ = 0, y_ = 0;
};

// Bytes of an absolute run of `count` pixels, before the padding to an even length.
std::size_t AbsoluteBytes(Storage storage, std::size_t count) {
  switch (storage) {
    case Storage::kRle4:
      return (count + 1) / 2;
    case Storage::kRle24:
      return 3 * count;
    default:
      return count;
  }
}

// Pixels that `bytes` bytes of absolute data hold.
std::size_t AbsolutePixels(Storage storage, std::size_t bytes) {
  switch (storage) {
    case Storage::kRle4:
      return 2 * bytes;
    case Storage::kRle24:
      return bytes / 3;
    default:
      return bytes;
  }
}

Pixel Bgr(const std::uint8_t* p) { return (Pixel{p[2]} << 16) | (Pixel{p[1]} << 8) | p[0]; }

}  // namespace

void DecodeRle(std::span<const std::uint8_t> data, const Format& f, Surface& out, bool clear) {
  const Pixel* pal = f.palette.data();  // 256 entries: any 8-bit index is inside
  const RowKernels& kernels = Kernels();
  const Storage storage = f.storage;  // a local: the pixel stores cannot be taken to change it
  const std::size_t n = data.size();
  const std::uint8_t* d = data.data();
  Cursor cursor(out, clear);
  std::size_t i = 0;
  while (n - i >= 2) {
    const int count = d[i];
    const int code = d[i + 1];
    i += 2;
    if (count > 0) {  // encoded run: one colour (RLE4: two alternating)
      Pixel a, b;
      if (storage == Storage::kRle24) {
        if (n - i < 2) break;
        a = b = Bgr(&d[i - 1]);
        i += 2;
      } else if (storage == Storage::kRle4) {
        a = pal[code >> 4];
        b = pal[code & 15];
      } else {
        a = b = pal[code];
      }
      const int len = cursor.room(count);
      if (len == 0) continue;
      Pixel* p = cursor.here();
      if (a == b) {
        std::fill(p + kernels.fill(p, len, a), p + len, a);
      } else {
        for (int k = 0; k < len; ++k) p[k] = (k & 1) ? b : a;
      }
      cursor.advance(len);
      continue;
    }
    if (code == 0) {
      cursor.endLine();
    } else if (code == 1) {
      cursor.endPicture();
      return;
    } else if (code == 2) {
      if (n - i < 2) break;
      cursor.delta(d[i], d[i + 1]);
      i += 2;
    } else {  // absolute run of `code` pixels, padded to an even number of bytes
      const std::size_t bytes = AbsoluteBytes(storage, code);
      const std::size_t present = std::min(bytes, n - i);
      const int len =
          cursor.room(static_cast<int>(std::min<std::size_t>(code, AbsolutePixels(storage, present))));
      Pixel* p = len > 0 ? cursor.here() : nullptr;
      const std::uint8_t* s = d + i;
      switch (storage) {
        case Storage::kRle8:
          for (int k = len > 0 ? kernels.index8(s, p, len, pal) : 0; k < len; ++k) p[k] = pal[s[k]];
          break;
        case Storage::kRle4:
          for (int k = 0; k < len; ++k) p[k] = pal[(k & 1) ? (s[k >> 1] & 15) : (s[k >> 1] >> 4)];
          break;
        default:
          for (int k = 0; k < len; ++k) p[k] = Bgr(s + 3 * k);
          break;
      }
      cursor.advance(len);
      if (present < bytes) break;
      i = std::min(n, i + bytes + (bytes & 1));
    }
  }
  cursor.endPicture();  // the data stopped without an end-of-picture marker
}

}  // namespace tk::bmp::detail
