// Pixel replication from the toolkit's 0x00RRGGBB surfaces to window pixels of any packed format.
#include "backend/native/pixel_blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace tk::native {

namespace {

// For each pixel along one side of a stretched target, the client pixel under its centre (a centre on
// the line between two lies in the second: pixels span [left, right)).
std::vector<int> SourcesAlong(int pixels, int units, int scale) {
  std::vector<int> out(static_cast<std::size_t>(pixels));
  for (int i = 0; i < pixels; ++i)
    out[static_cast<std::size_t>(i)] =
        static_cast<int>((2 * static_cast<long long>(i) + 1) * units / (2 * static_cast<long long>(pixels))) /
        scale;
  return out;
}

// The target pixels whose source lies in [low, high): one run, as the sources never go back.
std::pair<int, int> RunOf(const std::vector<int>& sources, int low, int high) {
  const auto first = std::lower_bound(sources.begin(), sources.end(), low);
  const auto last = std::lower_bound(first, sources.end(), high);
  return {static_cast<int>(first - sources.begin()), static_cast<int>(last - sources.begin())};
}

}  // namespace

Rect BlitScaled(const Surface& client, const Rect& area, int scale, const PixelTarget& target) {
  // Rounded up: when the window is not a whole number of blocks wide, its last column still shows
  // the part of a block that fits.
  const Rect fits{0, 0, (target.width + scale - 1) / scale, (target.height + scale - 1) / scale};
  const Rect a = Intersect(Intersect(area, client.bounds()), fits);
  if (a.empty()) return {};

  const int x0 = a.left * scale;
  const int y0 = a.top * scale;
  const int width = std::min(a.right * scale, target.width) - x0;
  const int y1 = std::min(a.bottom * scale, target.height);
  const bool native = target.convert == nullptr;
  const auto bytesPerPixel = static_cast<std::size_t>(target.bytesPerPixel);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  const std::size_t pitch = static_cast<std::size_t>(target.pitch);

  std::vector<Pixel> wide(scale > 1 ? width : 0);
  auto* base = static_cast<std::byte*>(target.pixels);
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
      target.convert(src, width, first, target.context);
    }
    // The other rows of the block are byte copies of the first, whatever the format.
    for (int dy = top + 1; dy < std::min(top + scale, y1); ++dy)
      std::memcpy(base + static_cast<std::size_t>(dy) * pitch + static_cast<std::size_t>(x0) * bytesPerPixel,
                  first, rowBytes);
  }
  return MakeRect(x0, y0, width, y1 - y0);
}

Rect BlitStretched(const Surface& client, const Rect& area, int scale, Size units, const PixelTarget& target) {
  const Rect a = Intersect(area, client.bounds());
  if (a.empty() || units.width <= 0 || units.height <= 0 || target.width <= 0 || target.height <= 0)
    return {0, 0, 0, 0};
  const std::vector<int> columns = SourcesAlong(target.width, units.width, scale);
  const std::vector<int> rows = SourcesAlong(target.height, units.height, scale);
  const auto [x0, x1] = RunOf(columns, a.left, a.right);
  const auto [y0, y1] = RunOf(rows, a.top, a.bottom);
  if (x0 >= x1 || y0 >= y1) return {};

  auto* base = static_cast<std::byte*>(target.pixels);
  const std::size_t pitch = static_cast<std::size_t>(target.pitch);
  const auto bytesPerPixel = static_cast<std::size_t>(target.bytesPerPixel);
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * bytesPerPixel;
  // A target in another format takes each row through its conversion.
  std::vector<Pixel> converted(target.convert != nullptr ? x1 - x0 : 0);
  for (int y = y0; y < y1; ++y) {
    std::byte* first = base + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x0) * bytesPerPixel;
    // A row showing the same client row as the one above is a byte copy of it.
    if (y > y0 && rows[static_cast<std::size_t>(y)] == rows[static_cast<std::size_t>(y) - 1]) {
      std::memcpy(first, first - pitch, rowBytes);
      continue;
    }
    const Pixel* src = client.row(rows[static_cast<std::size_t>(y)]);
    Pixel* out = target.convert != nullptr ? converted.data() : reinterpret_cast<Pixel*>(first);
    for (int x = x0; x < x1; ++x) *out++ = src[columns[static_cast<std::size_t>(x)]];
    if (target.convert != nullptr) target.convert(converted.data(), x1 - x0, first, target.context);
  }
  return {x0, y0, x1, y1};
}

Rect BlitToWindow(const Surface& client, const Rect& area, int scale, Size units, const PixelTarget& target) {
  const bool whole = units.width > 0 && units.height > 0 && target.width % units.width == 0 &&
                     target.height % units.height == 0 &&
                     target.width / units.width == target.height / units.height;
  return whole ? BlitScaled(client, area, scale * (target.width / units.width), target)
               : BlitStretched(client, area, scale, units, target);
}

}  // namespace tk::native
