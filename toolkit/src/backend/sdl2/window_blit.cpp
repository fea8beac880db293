// Pixel replication from the toolkit's 0x00RRGGBB surfaces to window surfaces of any packed format.
#include "backend/sdl2/window_blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace tk::sdl {

namespace {

class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* s) : surface_(SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0 ? s : nullptr) {}
  ~SurfaceLock() {
    if (surface_ != nullptr) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* surface_;
};

}  // namespace

SDL_Rect BlitScaled(const Surface& client, const Rect& area, int scale, SDL_Surface* target) {
  // Rounded up: when the window is not a whole number of blocks wide, its last column still shows
  // the part of a block that fits.
  const Rect fits{0, 0, (target->w + scale - 1) / scale, (target->h + scale - 1) / scale};
  const Rect a = Intersect(Intersect(area, client.bounds()), fits);
  if (a.empty()) return {0, 0, 0, 0};

  const int x0 = a.left * scale;
  const int y0 = a.top * scale;
  const int width = std::min(a.right * scale, target->w) - x0;
  const int y1 = std::min(a.bottom * scale, target->h);
  const Uint32 format = target->format->format;
  const bool native = format == SDL_PIXELFORMAT_XRGB8888;
  const std::size_t bytesPerPixel = target->format->BytesPerPixel;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  const std::size_t pitch = static_cast<std::size_t>(target->pitch);

  std::vector<Pixel> wide(scale > 1 ? width : 0);
  SurfaceLock lock(target);
  auto* base = static_cast<std::byte*>(target->pixels);
  for (int y = a.top; y < a.bottom; ++y) {
    const Pixel* src = client.row(y) + a.left;
    if (scale > 1) {
      Pixel* out = wide.data();
      for (int left = width; left > 0; ++src) {
        const int n = std::min(scale, left);
        std::fill_n(out, n, *src);
        out += n;
        left -= n;
      }
      src = wide.data();
    }
    const int top = y * scale;
    std::byte* first =
        base + static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(x0) * bytesPerPixel;
    if (native) {
      std::memcpy(first, src, rowBytes);
    } else {
      SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_XRGB8888, src, width * static_cast<int>(sizeof(Pixel)),
                        format, first, target->pitch);
    }
    // The other rows of the block are byte copies of the first, whatever the format.
    for (int dy = top + 1; dy < std::min(top + scale, y1); ++dy)
      std::memcpy(base + static_cast<std::size_t>(dy) * pitch + static_cast<std::size_t>(x0) * bytesPerPixel,
                  first, rowBytes);
  }
  return {x0, y0, width, y1 - y0};
}

}  // namespace tk::sdl
