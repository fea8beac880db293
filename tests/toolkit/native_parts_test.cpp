// The native parts both SDL back ends share (backend/native): pixel replication, the display scale
// and where a scaled window goes.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "backend/native/display_scale.h"
#include "backend/native/pixel_blit.h"
#include "core/error.h"
#include "surface_pattern.h"

namespace {

// Window pixels in our own format, as our Wayland buffers hold them.
class Buffer {
 public:
  explicit Buffer(tk::Size size) : size_(size), pixels_(static_cast<std::size_t>(size.width * size.height)) {}
  tk::native::PixelTarget target() {
    tk::native::PixelTarget t;
    t.pixels = pixels_.data();
    t.width = size_.width;
    t.height = size_.height;
    t.pitch = size_.width * static_cast<int>(sizeof(tk::Pixel));
    return t;
  }
  tk::Pixel at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * size_.width + x)]; }

 private:
  tk::Size size_;
  std::vector<tk::Pixel> pixels_;
};

using tk_test::Pattern;

TEST(PixelBlit, BlocksOfTheScaleLandWhereTheirPixelsAre) {
  const tk::Surface client = Pattern(6, 5);
  for (int scale : {1, 2, 3}) {
    Buffer target({6 * scale, 5 * scale});
    const tk::Rect changed = tk::native::BlitScaled(client, tk::MakeRect(1, 1, 4, 3), scale, target.target());
    EXPECT_EQ(changed, tk::MakeRect(scale, scale, 4 * scale, 3 * scale));
    for (int y = 0; y < 5 * scale; ++y)
      for (int x = 0; x < 6 * scale; ++x)
        ASSERT_EQ(target.at(x, y), changed.contains({x, y}) ? *client.pixel(x / scale, y / scale) : 0u)
            << "scale " << scale << " at " << x << "," << y;
  }
  // A window narrower than whole blocks shows the part of the last block that fits.
  Buffer narrow({5, 4});
  EXPECT_EQ(tk::native::BlitScaled(client, client.bounds(), 2, narrow.target()), tk::MakeRect(0, 0, 5, 4));
  EXPECT_EQ(narrow.at(4, 3), *client.pixel(2, 1));
}

// The unit whose span [u, u + 1) holds the centre of pixel `i` of `pixels` laid over `units`.
int Under(int i, int units, int pixels) { return static_cast<int>((i + 0.5) * units / pixels); }

TEST(PixelBlit, StretchedBlitShowsWholePixelsAndMatchesTheBlockCopyAtWholeFactors) {
  // What a Wayland window is drawn with when its pixels are not a whole number per logical pixel.
  const tk::Surface client = Pattern(20, 10);
  const struct {
    const char* what;
    int scale;
    tk::Size units;   // the window in SDL's units
    tk::Size pixels;  // and in its own pixels
  } cases[] = {
      {"output scale 1.5", 1, {20, 10}, {30, 15}},  {"1.5 as SDL rounds it", 1, {20, 10}, {31, 16}},
      {"TK_SCALE 2 on 1.5", 2, {40, 20}, {60, 30}}, {"whole factor 2", 1, {20, 10}, {40, 20}},
      {"TK_SCALE 2 on 3", 2, {40, 20}, {120, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer target(c.pixels);
    tk::native::BlitStretched(client, client.bounds(), c.scale, c.units, target.target());
    // Along each side the client's pixels come in order, each as one run of whole pixels whose
    // length is the factor rounded down or up: nothing blended, nothing skipped.
    const double factor = static_cast<double>(c.pixels.width) * c.scale / c.units.width;
    for (bool across : {true, false}) {
      const int length = across ? c.pixels.width : c.pixels.height;
      std::vector<int> runs;
      tk::Pixel last = ~tk::Pixel{0};
      for (int i = 0; i < length; ++i) {
        const tk::Pixel p = across ? target.at(i, 0) : target.at(0, i);
        if (p != last) runs.push_back(0);
        ++runs.back();
        last = p;
      }
      ASSERT_EQ(static_cast<int>(runs.size()), across ? client.width() : client.height());
      for (int run : runs) {
        EXPECT_GE(run, static_cast<int>(factor));
        EXPECT_LE(run, static_cast<int>(factor) + 1);
      }
    }
    for (int y = 0; y < c.pixels.height; ++y)
      for (int x = 0; x < c.pixels.width; ++x)
        ASSERT_EQ(target.at(x, y),
                  *client.pixel(Under(x, c.units.width, c.pixels.width) / c.scale,
                                Under(y, c.units.height, c.pixels.height) / c.scale))
            << x << "," << y;
    // At a whole factor it is the block copy, pixel for pixel; a dirty rectangle changes only its blocks.
    if (c.pixels.width % c.units.width == 0) {
      const int block = c.scale * c.pixels.width / c.units.width;
      Buffer blocks(c.pixels);
      tk::native::BlitScaled(client, client.bounds(), block, blocks.target());
      for (int y = 0; y < c.pixels.height; ++y)
        for (int x = 0; x < c.pixels.width; ++x)
          ASSERT_EQ(target.at(x, y), blocks.at(x, y)) << x << "," << y;
    }
    const tk::Surface changed = Pattern(20, 10, 0xFFFFFF);
    const tk::Rect drawn =
        tk::native::BlitStretched(changed, tk::MakeRect(5, 2, 3, 4), c.scale, c.units, target.target());
    for (int y = 0; y < c.pixels.height; ++y)
      for (int x = 0; x < c.pixels.width; ++x) {
        const bool inside = drawn.contains({x, y});
        const tk::Point at{Under(x, c.units.width, c.pixels.width) / c.scale,
                           Under(y, c.units.height, c.pixels.height) / c.scale};
        ASSERT_EQ(inside, tk::MakeRect(5, 2, 3, 4).contains(at)) << x << "," << y;
        ASSERT_EQ(target.at(x, y), *(inside ? changed : client).pixel(at.x, at.y)) << x << "," << y;
      }
  }
}

TEST(PixelBlit, AWindowSurfaceGetsWholeBlocksWhereItsPixelsAllowThemAndCentresElsewhere) {
  // SDL's window surface: as large as the window's units (SDL 2.26, X11), or as its pixels on a
  // Wayland output of another scale (SDL 2.30 on, SDL 3).
  const tk::Surface client = Pattern(20, 10);
  const struct {
    const char* what;
    int scale;
    tk::Size units, pixels;
    int block;  // 0: centres
  } cases[] = {
      {"units as pixels", 1, {20, 10}, {20, 10}, 1},      {"output scale 2", 1, {20, 10}, {40, 20}, 2},
      {"TK_SCALE 2 on scale 2", 2, {40, 20}, {80, 40}, 4}, {"output scale 1.5", 1, {20, 10}, {30, 15}, 0},
      {"uneven sides", 1, {20, 10}, {40, 10}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer got(c.pixels), want(c.pixels);
    tk::native::BlitToWindow(client, client.bounds(), c.scale, c.units, got.target());
    if (c.block > 0)
      tk::native::BlitScaled(client, client.bounds(), c.block, want.target());
    else
      tk::native::BlitStretched(client, client.bounds(), c.scale, c.units, want.target());
    for (int y = 0; y < c.pixels.height; ++y)
      for (int x = 0; x < c.pixels.width; ++x) ASSERT_EQ(got.at(x, y), want.at(x, y)) << x << "," << y;
  }
}

TEST(DisplayScale, ComesFromTkScaleThenXftDpiThenAHighDensityDisplay) {
  const std::optional<float> none;
  const struct {
    const char* env;
    std::optional<float> xftDpi;
    std::optional<float> screenDpi;
    int scale;
  } cases[] = {
      {nullptr, none, none, 1},    {nullptr, none, 96.0f, 1},   {nullptr, none, 191.5f, 1},
      {nullptr, none, 192.0f, 2},  {"3", none, 96.0f, 3},       {"1", none, 220.0f, 1},
      {nullptr, 96.0f, none, 1},   {nullptr, 144.0f, none, 1},  {nullptr, 192.0f, none, 2},
      {nullptr, 288.0f, none, 3},  {nullptr, 96.0f, 220.0f, 1}, {nullptr, 40.0f, none, 1},
      {nullptr, 5000.0f, none, 8}, {"1", 192.0f, none, 1},      {"4", 192.0f, none, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tk::native::ChooseScale(c.env, {c.xftDpi, c.screenDpi}), c.scale)
        << (c.env ? c.env : "unset") << " " << c.xftDpi.value_or(0) << " " << c.screenDpi.value_or(0);
  for (const char* bad : {"", "0", "9", "2x", "-1", " 2"})
    EXPECT_THROW(tk::native::ChooseScale(bad, {}), tk::Exception) << '"' << bad << '"';
}

TEST(DisplayScale, XftDpiIsReadFromResourceText) {
  const struct {
    const char* text;
    std::optional<float> dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192.0f},
      {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0f},
      {"  Xft.dpi :  96.5\r\n", 96.5f},
      {"Xft.dpi:\t192", 192.0f},                  // no final newline
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0f},  // the last setting wins
      {"Xft.dpi:\t192\nXft.dpi:\tlarge\n", std::nullopt},
      {"", std::nullopt},
      {"Xft.dpix:\t192\n*dpi:\t192\nXft.dpi\t192\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-192\n", std::nullopt},
      {"Xft.dpi:\t192dpi\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tk::native::ParseXftDpi(c.text), c.dpi) << c.text;
}

TEST(DisplayScale, AWindowTooFarOutForTheScreenMovesOntoIt) {
  const tk::Rect screen{0, 0, 2560, 1600};
  const tk::native::FrameRoom frame{4, 19};
  const struct {
    tk::Point at;
    tk::Size size;
    tk::Rect usable;
    tk::Point placed;
  } cases[] = {
      {{300, 200}, {810, 783}, screen, {300, 200}},       // fits: stays
      {{1500, 1200}, {2064, 1359}, screen, {492, 237}},   // off the right and bottom: moved back
      {{2, 3}, {100, 100}, screen, {4, 23}},              // frame off the top-left
      {{100, 100}, {3000, 2000}, screen, {4, 23}},        // larger than the screen: top-left on it
      {{0, 0}, {100, 100}, {0, 32, 1024, 768}, {4, 55}},  // a panel along the top
      {{1000, 700}, {100, 100}, {0, 32, 1024, 768}, {920, 664}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tk::native::FitOnScreen(c.at, c.size, c.usable, frame), c.placed) << c.at.x << "," << c.at.y;
}

TEST(DisplayScale, FloorDivRoundsTowardsMinusInfinity) {
  static_assert(tk::native::FloorDiv(-1, 2) == -1 && tk::native::FloorDiv(-2, 2) == -1 && tk::native::FloorDiv(3, 2) == 1);
  EXPECT_EQ(tk::native::FloorDiv(-60, 1), -60);
}

}  // namespace
