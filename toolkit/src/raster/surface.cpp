// Clipped pixel operations on surfaces.
#include "raster/surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error.h"

namespace tk {
namespace {

// Surfaces at least this large get 2 MiB-aligned memory marked for transparent huge pages: first touch
// of fresh memory then faults once per 2 MiB instead of once per 4 KiB, which is most of the cost of
// decoding a large picture on kernels where THP is "madvise".
constexpr std::uint64_t kHugePageBytes = std::uint64_t{2} << 20;
constexpr std::uint64_t kHugePageThreshold = 2 * kHugePageBytes;

std::atomic<std::uint64_t> pixelMemoryLimit{UINT64_MAX};

using PixelMemory = std::unique_ptr<Pixel[], PixelMemoryFree>;

void HintHugePages([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(memory, bytes, MADV_HUGEPAGE);  // only a hint: failure leaves normal pages
#endif
}

#ifndef __EMSCRIPTEN__
// Fresh anonymous pages (zero until written), 2 MiB-aligned; null when the mapping cannot be had.
PixelMemory MapZeroed(std::size_t bytes) {
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (rounded > SIZE_MAX - kHugePageBytes) return nullptr;
  const std::size_t span = rounded + kHugePageBytes;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // Keep the aligned part only.
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (aligned > start) munmap(mapped, aligned - start);
  if (const std::size_t tail = span - (aligned - start) - rounded; tail > 0)
    munmap(reinterpret_cast<void*>(aligned + rounded), tail);
  HintHugePages(reinterpret_cast<void*>(aligned), rounded);
  return PixelMemory(reinterpret_cast<Pixel*>(aligned), PixelMemoryFree{rounded});
}
#endif

// Pixel memory for a width x height surface; zeroed when asked. Sizes are worked in 64 bits and
// checked against the limit before any size_t is formed, so no product wraps on a 32-bit target.
PixelMemory Allocate(int width, int height, bool zeroed) {
  if (width < 0 || height < 0)
    throw EOutOfResources("Invalid bitmap size " + std::to_string(width) + " x " + std::to_string(height));
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (count > kMaxSurfacePixels)
    throw EOutOfResources("Bitmap too large: " + std::to_string(width) + " x " + std::to_string(height));
  if (count == 0) return nullptr;
  const std::uint64_t bytes = count * sizeof(Pixel);
  PixelMemory memory;
  if (bytes <= pixelMemoryLimit.load(std::memory_order_relaxed)) {
    const auto size = static_cast<std::size_t>(bytes);
    if (zeroed) {
#ifdef __EMSCRIPTEN__
      // WebAssembly memory is zero when fresh and has no pages to leave untouched.
      memory.reset(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
#else
      memory = bytes >= kHugePageThreshold
                   ? MapZeroed(size)
                   : PixelMemory(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
#endif
    } else if (bytes >= kHugePageThreshold) {
      const std::size_t rounded = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
      memory.reset(static_cast<Pixel*>(std::aligned_alloc(kHugePageBytes, rounded)));
      if (memory) HintHugePages(memory.get(), rounded);
    } else {
      memory.reset(static_cast<Pixel*>(std::malloc(size)));
    }
  }
  if (!memory)
    throw EOutOfResources("Not enough memory for a " + std::to_string(width) + " x " +
                          std::to_string(height) + " bitmap");
  return memory;
}

}  // namespace

void LimitPixelMemory(std::uint64_t bytes) { pixelMemoryLimit.store(bytes, std::memory_order_relaxed); }

void PixelMemoryFree::operator()(Pixel* pixels) const noexcept {
  if (mappedBytes != 0) {
    munmap(pixels, mappedBytes);
  } else {
    std::free(pixels);
  }
}

Surface::Surface(int width, int height, Pixel fillWith)
    : width_(width), height_(height), pixels_(Allocate(width, height, false)) {
  std::fill_n(pixels_.get(), pixelCount(), fillWith);
}

Surface Surface::uninitialized(int width, int height) {
  Surface s;
  s.pixels_ = Allocate(width, height, false);
  s.width_ = width;
  s.height_ = height;
  return s;
}

Surface Surface::zeroed(int width, int height) {
  Surface s;
  s.pixels_ = Allocate(width, height, true);
  s.width_ = width;
  s.height_ = height;
  return s;
}

bool Surface::zeroedIsFresh([[maybe_unused]] int width, [[maybe_unused]] int height) {
#ifdef __EMSCRIPTEN__
  return false;
#else
  if (width <= 0 || height <= 0) return false;
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * sizeof(Pixel) >=
         kHugePageThreshold;
#endif
}

Surface::Surface(const Surface& other) : Surface(uninitialized(other.width_, other.height_)) {
  if (pixelCount()) std::memcpy(pixels_.get(), other.pixels_.get(), pixelCount() * sizeof(Pixel));
}

Surface& Surface::operator=(const Surface& other) {
  if (this != &other) *this = Surface(other);
  return *this;
}

void Surface::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  Surface next(width, height);
  next.draw(*this, {0, 0});
  *this = std::move(next);
}

std::optional<Pixel> Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  return row(y)[x];
}

void Surface::setPixel(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = p;
}

void Surface::fill(const Rect& r, Pixel p) {
  const Rect c = Intersect(r, bounds());
  if (c.empty()) return;
  // Only the first row is stored pixel by pixel; the rest are copied from it. At -O2 GCC leaves the
  // store loop scalar, while memcpy moves whole vectors: a full-surface fill costs a third as much.
  Pixel* first = row(c.top) + c.left;
  std::fill_n(first, c.width(), p);
  const std::size_t bytes = static_cast<std::size_t>(c.width()) * sizeof(Pixel);
  for (int y = c.top + 1; y < c.bottom; ++y) std::memcpy(row(y) + c.left, first, bytes);
}

void Surface::frame(const Rect& r, Pixel p) {
  if (r.empty()) return;
  fill({r.left, r.top, r.right, r.top + 1}, p);
  fill({r.left, r.bottom - 1, r.right, r.bottom}, p);
  fill({r.left, r.top, r.left + 1, r.bottom}, p);
  fill({r.right - 1, r.top, r.right, r.bottom}, p);
}

Rect Surface::copyFrom(const Surface& src, const Rect& srcRect, Point dst) {
  // Clip the source rectangle to the source, then its image here to this surface. The offset between
  // them is worked in 64 bits: a destination far outside must clip to nothing, not overflow.
  Rect s = Intersect(srcRect, src.bounds());
  if (s.empty()) return {};
  const long long dx = static_cast<long long>(dst.x) - srcRect.left;
  const long long dy = static_cast<long long>(dst.y) - srcRect.top;
  const long long left = std::max<long long>(s.left + dx, 0), top = std::max<long long>(s.top + dy, 0);
  const long long right = std::min<long long>(s.right + dx, width_);
  const long long bottom = std::min<long long>(s.bottom + dy, height_);
  if (right <= left || bottom <= top) return {};
  const Rect target{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom)};
  s.left = static_cast<int>(left - dx);
  s.top = static_cast<int>(top - dy);
  const std::size_t bytes = static_cast<std::size_t>(target.width()) * sizeof(Pixel);
  if (&src == this) {
    // Overlapping copy within one surface: pick the row order that does not overwrite its input.
    if (target.top <= s.top) {
      for (int y = 0; y < target.height(); ++y)
        std::memmove(row(target.top + y) + target.left, row(s.top + y) + s.left, bytes);
    } else {
      for (int y = target.height() - 1; y >= 0; --y)
        std::memmove(row(target.top + y) + target.left, row(s.top + y) + s.left, bytes);
    }
  } else {
    for (int y = 0; y < target.height(); ++y)
      std::memcpy(row(target.top + y) + target.left, src.row(s.top + y) + s.left, bytes);
  }
  return target;
}

Rect Surface::stretchFrom(const Surface& src, const Rect& srcRect, const Rect& dstRect) {
  if (srcRect.width() == dstRect.width() && srcRect.height() == dstRect.height())
    return copyFrom(src, srcRect, {dstRect.left, dstRect.top});
  if (srcRect.empty() || dstRect.empty() || &src == this) return {};
  const Rect target = Intersect(dstRect, bounds());
  if (target.empty()) return {};
  for (int y = target.top; y < target.bottom; ++y) {
    const int sy = srcRect.top + static_cast<int>(static_cast<long long>(y - dstRect.top) * srcRect.height() /
                                                  dstRect.height());
    if (sy < 0 || sy >= src.height()) continue;
    for (int x = target.left; x < target.right; ++x) {
      const int sx = srcRect.left + static_cast<int>(static_cast<long long>(x - dstRect.left) *
                                                     srcRect.width() / dstRect.width());
      if (sx < 0 || sx >= src.width()) continue;
      row(y)[x] = src.row(sy)[sx];
    }
  }
  return target;
}

}  // namespace tk
