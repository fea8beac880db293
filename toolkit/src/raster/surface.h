// A rectangle of 32-bit pixels (0x00RRGGBB) with clipped fills, outlines and copies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/color.h"
#include "core/geometry.h"

namespace tk {

// Frees pixel memory from Surface's allocator: malloc-family memory (possibly over-aligned for huge
// pages), or an anonymous mapping of `mappedBytes` bytes.
struct PixelMemoryFree {
  std::size_t mappedBytes = 0;
  void operator()(Pixel* pixels) const noexcept;
};

class Surface {
 public:
  Surface() = default;
  // A surface of the given size, every pixel set to `fill`.
  Surface(int width, int height, Pixel fill = kWhitePixel);
  // A surface whose pixels are left as the allocator gives them; the caller writes every one.
  // Throws EOutOfResources for negative sizes or when the memory cannot be had.
  static Surface uninitialized(int width, int height);
  // A surface whose pixels are all 0, in memory that costs nothing until a pixel is written: large
  // surfaces are fresh anonymous pages, so a picture that sets few pixels costs what it sets.
  // Throws like uninitialized.
  static Surface zeroed(int width, int height);
  // Whether zeroed(width, height) gets such fresh pages; for smaller surfaces it clears memory, which a
  // caller about to write most pixels anyway may rather do itself, pixel by pixel, as it goes.
  static bool zeroedIsFresh(int width, int height);

  Surface(const Surface& other);
  Surface& operator=(const Surface& other);
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {width_, height_}; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  std::size_t pixelCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

  Pixel* data() { return pixels_.get(); }
  const Pixel* data() const { return pixels_.get(); }
  Pixel* row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
  const Pixel* row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }

  // Changes the size, keeping the pixels that stay inside; new pixels are white.
  void resize(int width, int height);

  // The pixel at (x, y), or nothing for a point outside.
  std::optional<Pixel> pixel(int x, int y) const;
  // Sets one pixel; a point outside is ignored.
  void setPixel(int x, int y, Pixel p);

  // Fills the part of `r` that lies on the surface.
  void fill(const Rect& r, Pixel p);
  // A 1-pixel outline just inside `r`, clipped.
  void frame(const Rect& r, Pixel p);
  // Copies `srcRect` of `src` so that its top-left lands at `dst`. Only pixels that lie inside both
  // surfaces are copied; the rest of the destination is left as it was. Returns the rectangle of this
  // surface that changed (empty when nothing did).
  Rect copyFrom(const Surface& src, const Rect& srcRect, Point dst);
  // Copies the whole of `src` with its top-left at `dst`, clipped.
  Rect draw(const Surface& src, Point dst) { return copyFrom(src, src.bounds(), dst); }
  // Copies `srcRect` of `src` into `dstRect`, scaling by the nearest pixel when the sizes differ.
  // Source pixels outside `src` leave their destination pixels as they were.
  Rect stretchFrom(const Surface& src, const Rect& srcRect, const Rect& dstRect);

 private:
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Pixel[], PixelMemoryFree> pixels_;
};

// Largest pixel count a surface may have (width x height); larger requests throw EOutOfResources.
// Its bytes (1 GiB) fit a 32-bit size_t, so once a surface exists its sizes do too.
constexpr std::size_t kMaxSurfacePixels = std::size_t{1} << 28;

// Surfaces of more than `bytes` bytes of pixels fail as though the memory had run out (the exception
// of a failed allocation), so tests can run out of memory on purpose. No limit by default.
void LimitPixelMemory(std::uint64_t bytes);

}  // namespace tk
