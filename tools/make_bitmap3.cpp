// make_bitmap3 OUT.bmp: draws bmpshow's sample picture (a small landscape, 200 x 160) as a 24-bit BMP.
// The picture is larger than the 136 x 128 that bmpshow shows, so the sun, the lake's far shore and the
// fence fall past the cut and the cut is plain to see.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/bmp.h"
#include "common/output_file.h"
#include "common/picture_hash.h"
#include "raster/surface.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 160;

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

tk::Pixel ToPixel(Rgb c) {
  auto channel = [](double v) { return static_cast<tk::Pixel>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

Rgb FromPixel(tk::Pixel p) {
  return {static_cast<double>(p >> 16 & 0xFF), static_cast<double>(p >> 8 & 0xFF),
          static_cast<double>(p & 0xFF)};
}

// Blends `c` over the pixel with coverage `alpha`, so edges of round shapes come out soft.
void Paint(tk::Surface& s, int x, int y, Rgb c, double alpha = 1.0) {
  if (x < 0 || y < 0 || x >= s.width() || y >= s.height() || alpha <= 0) return;
  s.row(y)[x] = ToPixel(Mix(FromPixel(s.row(y)[x]), c, alpha));
}

// Coverage of a pixel centre at distance `d` from the edge of a shape (negative inside).
double Coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

void Disc(tk::Surface& s, double cx, double cy, double radius, Rgb c) {
  for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
    for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x)
      Paint(s, x, y, c, Coverage(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius));
}

void Box(tk::Surface& s, int left, int top, int right, int bottom, Rgb c) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Paint(s, x, y, c);
}

double FarRidge(double x) { return 72 + 10 * std::sin(x * 0.045 + 0.3) + 6 * std::sin(x * 0.13 + 1.0); }
double NearHill(double x) { return 96 + 8 * std::sin(x * 0.028 + 2.2); }

tk::Surface DrawLandscape() {
  tk::Surface s(kWidth, kHeight);
  const Rgb skyTop{62, 112, 196}, skyLow{196, 224, 246};
  const Rgb rock{112, 128, 168}, snow{240, 244, 250};
  const Rgb grassFar{112, 170, 84}, grassNear{52, 122, 52};
  const Rgb water{58, 108, 178}, waterLight{132, 176, 222};

  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      Rgb c = Mix(skyTop, skyLow, py / 90.0);
      if (py > FarRidge(px)) {
        // Snow caps only the higher peaks.
        const bool snowy = FarRidge(px) < 66 && py < FarRidge(px) + 4;
        c = snowy ? snow : Mix(rock, grassFar, (py - 66) / 36);
      }
      if (py > NearHill(px)) c = Mix(grassFar, grassNear, (py - NearHill(px)) / 60);
      s.row(y)[x] = ToPixel(c);
    }

  // The sun with a soft halo, far enough right to be cut off.
  for (int r = 26; r > 15; --r) Disc(s, 162, 30, r, Mix(skyLow, {255, 236, 150}, (26.0 - r) / 22));
  Disc(s, 162, 30, 14, {255, 214, 72});

  // Clouds: overlapping discs.
  for (auto [cx, cy] : std::vector<std::pair<double, double>>{{30, 26}, {40, 21}, {50, 26}, {41, 29}})
    Disc(s, cx, cy, 8, {250, 250, 252});
  for (auto [cx, cy] : std::vector<std::pair<double, double>>{{96, 14}, {104, 11}, {112, 15}})
    Disc(s, cx, cy, 5.5, {244, 246, 250});

  // The lake: an ellipse whose far part lies past the cut, with a glint under the sun.
  for (int y = 108; y < 140; ++y)
    for (int x = 100; x < kWidth; ++x) {
      const double dx = (x + 0.5 - 160) / 52, dy = (y + 0.5 - 122) / 13;
      const double d = (std::sqrt(dx * dx + dy * dy) - 1) * 13;
      Rgb c = Mix(water, waterLight, (140 - y) / 40.0);
      if (std::abs(x + 0.5 - 162) < 5 - (y - 110) * 0.12 && (y % 3) != 0) c = {236, 226, 160};
      Paint(s, x, y, c, Coverage(d));
    }

  // A cottage: walls, roof, door and a window.
  Box(s, 22, 96, 56, 118, {226, 206, 160});
  for (int y = 80; y < 97; ++y) {
    const int half = (y - 80) * 21 / 16;
    Box(s, 39 - half, y, 40 + half, y + 1, {176, 56, 44});
  }
  Box(s, 45, 82, 50, 92, {120, 92, 80});  // chimney
  Box(s, 30, 104, 37, 118, {112, 72, 40});
  Box(s, 43, 101, 51, 109, {248, 232, 140});
  Box(s, 46, 101, 47, 109, {112, 72, 40});
  Box(s, 43, 104, 51, 105, {112, 72, 40});

  // A tree beside it.
  Box(s, 82, 96, 87, 120, {104, 70, 44});
  Disc(s, 84.5, 88, 13, {40, 104, 44});
  Disc(s, 78, 92, 8, {48, 118, 50});
  Disc(s, 91, 93, 8, {44, 112, 48});
  Disc(s, 82, 84, 6, {70, 140, 64});

  // Flowers scattered over the meadow, kept off the lake and the cottage.
  for (std::uint32_t i = 0; i < 140; ++i) {
    const int x = static_cast<int>(tools::PictureHash(i) % kWidth),
              y = 112 + static_cast<int>(tools::PictureHash(i + 1000) % (kHeight - 112));
    const bool onLake = x >= 104 && y < 140;
    if (onLake || (x >= 20 && x < 58 && y < 120) || (x >= 80 && x < 89 && y < 121)) continue;
    static const Rgb kPetals[] = {{250, 250, 250}, {250, 216, 60}, {236, 96, 140}, {170, 120, 230}};
    Paint(s, x, y, kPetals[tools::PictureHash(i + 2000) % 4]);
    Paint(s, x, y + 1, {40, 96, 40});
  }

  // A fence along the bottom, below what bmpshow shows.
  for (int x = 4; x < kWidth; x += 14) Box(s, x, 138, x + 4, 156, {150, 110, 70});
  Box(s, 0, 142, kWidth, 145, {170, 128, 84});
  Box(s, 0, 150, kWidth, 153, {170, 128, 84});
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunGenerator(argc, argv, "OUT.bmp", [](const std::string& out) {
    return tools::WriteOutputFile(out, tk::bmp::Encode(DrawLandscape(), 24));
  });
}
