// Surfaces: every operation clipped at every edge, checked against a pixel-by-pixel model.
#include "raster/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <sstream>

#include "core/color.h"
#include "core/error.h"

namespace tk {
namespace {

constexpr Pixel kPaper = 0x00EEEEEE;
constexpr Pixel kInk = 0x00123456;

std::string Describe(const Rect& r) {
  std::ostringstream s;
  s << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
  return s.str();
}

// A surface whose every pixel differs, so a copy from the wrong place shows.
Surface Numbered(int width, int height) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.setPixel(x, y, static_cast<Pixel>(0x010000 + y * 256 + x));
  return s;
}

// Compares every pixel with the model; reports the first few differences.
void ExpectPixels(const Surface& s, const std::function<Pixel(int, int)>& model, const std::string& what) {
  int reported = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const Pixel want = model(x, y);
      if (*s.pixel(x, y) != want && reported++ < 3)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << *s.pixel(x, y)
                      << ", expected " << want;
    }
}

// Rectangles against a 6 x 5 surface: inside, across each edge, past each edge, enclosing, empty, inverted.
const Rect kRects[] = {
    {1, 1, 4, 3},
    {-2, -3, 2, 2},
    {4, 3, 9, 9},
    {-5, 1, 100, 2},
    {2, -10, 3, 100},
    {-1, -1, 7, 6},
    {6, 0, 8, 5},
    {0, 5, 6, 7},
    {-3, 0, 0, 5},
    {0, -3, 6, 0},
    {2, 2, 2, 4},
    {4, 4, 2, 2},
    {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2},
};

TEST(Surface, FillCoversTheRectangleLessRightColumnAndBottomRow) {
  for (const Rect& r : kRects) {
    Surface s(6, 5, kPaper);
    s.fill(r, kInk);
    ExpectPixels(
        s,
        [&](int x, int y) {
          return r.contains({x, y}) ? kInk : kPaper;
        },
        "fill " + Describe(r));
  }
}

TEST(Surface, FrameIsTheOutlineJustInsideTheRectangle) {
  for (const Rect& r : kRects) {
    Surface s(6, 5, kPaper);
    s.frame(r, kInk);
    ExpectPixels(
        s,
        [&](int x, int y) {
          const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
          return r.contains({x, y}) && edge ? kInk : kPaper;
        },
        "frame " + Describe(r));
  }
}

TEST(Surface, CopyTakesOnlyPixelsInsideBothSurfaces) {
  struct Case {
    Rect source;
    Point to;
  };
  const Case cases[] = {
      {{0, 0, 4, 3}, {1, 1}},
      {{1, 1, 3, 3}, {-1, -1}},
      {{0, 0, 4, 3}, {4, 3}},
      {{0, 0, 4, 3}, {-3, -2}},
      {{-2, -1, 2, 2}, {0, 0}},
      {{2, 1, 7, 6}, {1, 0}},
      {{-3, -3, 9, 9}, {-1, 2}},
      {{0, 0, 4, 3}, {6, 0}},
      {{0, 0, 4, 3}, {0, -3}},
      {{5, 0, 9, 3}, {0, 0}},
      {{3, 2, 1, 1}, {0, 0}},
      {{0, 0, 4, 3}, {INT_MAX - 2, 0}},
      {{0, 0, 4, 3}, {INT_MIN + 1, INT_MIN + 1}},
  };
  const Surface source = Numbered(4, 3);
  for (const auto& [from, to] : cases) {
    Surface s(6, 5, kPaper);
    const Rect changed = s.copyFrom(source, from, to);
    const std::string what =
        "copy of " + Describe(from) + " to (" + std::to_string(to.x) + ", " + std::to_string(to.y) + ")";
    // Worked in 64 bits so the far-away cases cannot overflow the model.
    Rect expectChanged;
    const auto sourceOf = [&, from = from, to = to](int x, int y) {
      const long long sx = from.left + (static_cast<long long>(x) - to.x);
      const long long sy = from.top + (static_cast<long long>(y) - to.y);
      const bool inFrom = sx >= from.left && sx < from.right && sy >= from.top && sy < from.bottom;
      const bool inSource = sx >= 0 && sx < source.width() && sy >= 0 && sy < source.height();
      return inFrom && inSource ? source.pixel(static_cast<int>(sx), static_cast<int>(sy)) : std::nullopt;
    };
    ExpectPixels(
        s,
        [&](int x, int y) {
          const auto p = sourceOf(x, y);
          if (p) expectChanged = Union(expectChanged, MakeRect(x, y, 1, 1));
          return p.value_or(kPaper);
        },
        what);
    EXPECT_EQ(changed, expectChanged) << what;
  }
}

TEST(Surface, DrawPlacesTheWholeSurfaceClipped) {
  const Surface source = Numbered(4, 3);
  for (const Point at : {Point{0, 0}, Point{-2, -1}, Point{3, 4}, Point{-4, 0}}) {
    Surface s(6, 5, kPaper);
    s.draw(source, at);
    ExpectPixels(
        s, [&](int x, int y) { return source.pixel(x - at.x, y - at.y).value_or(kPaper); },
        "draw at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
  }
}

TEST(Surface, OverlappingCopyWithinOneSurfaceReadsTheOriginalPixels) {
  // Each direction needs its own row or column order; a copy in the wrong order smears.
  const Point shifts[] = {{1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 1}, {0, -1}, {1, -2}, {-1, 2}};
  for (const Point d : shifts) {
    Surface s = Numbered(7, 6);
    const Surface before = s;
    const Rect from{1, 1, 6, 5};
    s.copyFrom(s, from, {from.left + d.x, from.top + d.y});
    ExpectPixels(
        s,
        [&](int x, int y) {
          return from.offset(d.x, d.y).contains({x, y}) ? *before.pixel(x - d.x, y - d.y)
                                                        : *before.pixel(x, y);
        },
        "shift by (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ")");
  }
}

TEST(Surface, StretchScalesByNearestPixelAndClips) {
  const Surface source = Numbered(2, 2);
  Surface s(6, 5, kPaper);
  const Rect to{-1, 0, 3, 4};  // doubled, half of the first column off the left edge
  s.stretchFrom(source, source.bounds(), to);
  ExpectPixels(
      s,
      [&](int x, int y) {
        return to.contains({x, y}) ? *source.pixel((x + 1) / 2, y / 2) : kPaper;
      },
      "stretch");
}

TEST(Surface, PixelOutsideGivesNothingAndWritesThereAreIgnored) {
  Surface s(3, 2, kPaper);
  for (const Point p : {Point{-1, 0}, Point{0, -1}, Point{3, 0}, Point{0, 2}, Point{INT_MIN, INT_MAX}}) {
    EXPECT_FALSE(s.pixel(p.x, p.y).has_value()) << p.x << ", " << p.y;
    s.setPixel(p.x, p.y, kInk);
  }
  ExpectPixels(
      s, [](int, int) { return kPaper; }, "after writes outside");
  EXPECT_EQ(s.pixel(2, 1), kPaper);
}

TEST(Surface, ResizeKeepsPixelsAndWhitensNewArea) {
  const Surface original = Numbered(3, 2);
  Surface grown = original;
  grown.resize(5, 4);
  ASSERT_EQ(grown.size(), (Size{5, 4}));
  ExpectPixels(
      grown, [&](int x, int y) { return original.pixel(x, y).value_or(kWhitePixel); }, "grown");

  Surface shrunk = original;
  shrunk.resize(2, 1);
  ASSERT_EQ(shrunk.size(), (Size{2, 1}));
  ExpectPixels(
      shrunk, [&](int x, int y) { return *original.pixel(x, y); }, "shrunk");

  shrunk.resize(0, 0);
  EXPECT_TRUE(shrunk.empty());
  shrunk.resize(2, 2);
  ExpectPixels(
      shrunk, [](int, int) { return kWhitePixel; }, "regrown from nothing");
}

TEST(Surface, CopiesAreIndependent) {
  Surface a(2, 2, kPaper);
  Surface b = a;
  b.setPixel(0, 0, kInk);
  EXPECT_EQ(a.pixel(0, 0), kPaper);
  a = b;
  b.setPixel(1, 1, kInk);
  EXPECT_EQ(a.pixel(0, 0), kInk);
  EXPECT_EQ(a.pixel(1, 1), kPaper);
}

TEST(Surface, AbsurdSizesThrowOutOfResources) {
  const Size sizes[] = {
      {1 << 14, (1 << 14) + 1}, {1 << 16, 1 << 16}, {INT_MAX, INT_MAX}, {INT_MAX, 2}, {-1, 10}, {10, -1}};
  for (const Size size : sizes) {
    EXPECT_THROW(Surface::uninitialized(size.width, size.height), EOutOfResources)
        << size.width << " x " << size.height;
    EXPECT_THROW(Surface(size.width, size.height), EOutOfResources) << size.width << " x " << size.height;
  }
  Surface ok(7, 3, kPaper);
  EXPECT_THROW(ok.resize(1 << 16, 1 << 16), EOutOfResources);
  EXPECT_EQ(ok.size(), (Size{7, 3})) << "a refused resize leaves the surface as it was";
}

TEST(Color, ConvertsBetweenColourWordsAndPixels) {
  const std::pair<TColor, Pixel> cases[] = {
      {clBlack, 0x000000},  {clWhite, 0xFFFFFF},   {0x0000FF, 0xFF0000}, {0x00FF00, 0x00FF00},
      {0xFF0000, 0x0000FF}, {0xC8D0D4, 0xD4D0C8}, {clAqua, 0x00FFFF},   {0x123456, 0x563412},
  };
  for (const auto& [color, pixel] : cases) {
    EXPECT_EQ(ToPixel(color), pixel) << std::hex << color;
    EXPECT_EQ(ToColor(pixel), color) << std::hex << pixel;
  }
  EXPECT_EQ(ToColor(0xFF112233u), 0x332211) << "a pixel's unused top byte never reaches the colour word";
  EXPECT_NE(ToColor(0xFFFFFFFFu), clInvalid);
}

}  // namespace
}  // namespace tk
