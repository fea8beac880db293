// make_fish OUT.bmp: draws picjigsaw's sample picture, an underwater scene of 540 x 295, as a 24-bit BMP.
//
// The scene is described as layers over a water background and sampled 4 x 4 times per pixel, which
// gives smooth edges without a rasteriser. Every 108 x 59 piece of the jigsaw gets something of its own
// to look at: the top row has the sunlit surface, a shoal, a tang and a jellyfish; the middle rows the big
// fish; the bottom rows sand, rocks, weed, coral, a starfish and shells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "codec/bmp.h"
#include "common/output_file.h"
#include "raster/surface.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 295;
constexpr int kSamples = 4;  // per pixel on each axis
constexpr double kPi = std::numbers::pi;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Shade(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Add(Rgb a, double v) { return {a.r + v, a.g + v, a.b + v}; }
double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Fixed-seed hash noise, so every run writes the same picture.
double Hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}
double Noise(double x, double y) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = Hash(ix, iy) + (Hash(ix + 1, iy) - Hash(ix, iy)) * sx;
  const double bottom = Hash(ix, iy + 1) + (Hash(ix + 1, iy + 1) - Hash(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// A layer paints over what lies below it, within its bounding box.
struct Layer {
  double left, top, right, bottom;
  std::function<void(double x, double y, Rgb& c)> paint;
};

class Scene {
 public:
  void add(double l, double t, double r, double b, std::function<void(double, double, Rgb&)> f) {
    layers_.push_back({l, t, r, b, std::move(f)});
  }
  Rgb sample(double x, double y) const {
    Rgb c = Water(x, y);
    for (const Layer& l : layers_)
      if (x >= l.left && x <= l.right && y >= l.top && y <= l.bottom) l.paint(x, y, c);
    return c;
  }

  static Rgb Water(double x, double y) {
    const double d = y / kHeight;
    Rgb c = d < 0.45 ? Mix({118, 214, 232}, {32, 128, 190}, d / 0.45)
                     : Mix({32, 128, 190}, {14, 58, 122}, (d - 0.45) / 0.55);
    c = Mix(c, {24, 150, 150}, 0.25 * (1 - x / kWidth));  // greener towards the weedy left side
    // Sun shafts slanting down from the top left, fading with depth.
    const double shaft =
        std::pow(std::max(0.0, std::sin((x + 0.55 * y) / 23.0 + 2.2 * Noise(x / 90, 0.5))), 10);
    c = Add(c, 46 * shaft * std::exp(-y / 140.0));
    // Dancing caustics just under the surface.
    const double w =
        std::abs(std::sin(x / 9.0 + 1.7 * std::sin(y / 7.0)) + std::sin(y / 6.0 + 1.3 * std::sin(x / 11.0)));
    c = Add(c, 30 * std::max(0.0, 0.35 - w) / 0.35 * std::exp(-y / 28.0));
    // A warm glow where the sun stands.
    const double sun = std::hypot(x - 60, y + 20);
    c = Mix(c, {250, 250, 215}, 0.55 * std::exp(-sun / 55.0));
    return c;
  }

 private:
  std::vector<Layer> layers_;
};

double SandLine(double x) { return 246 + 6 * std::sin(x / 41.0) + 3 * std::sin(x / 13.0 + 1.0); }

void AddFarReef(Scene& s) {
  s.add(0, 180, kWidth, kHeight, [](double x, double y, Rgb& c) {
    const double ridge = 222 - 18 * Noise(x / 38.0, 3.0) - 10 * std::sin(x / 70.0 + 0.4);
    if (y > ridge) c = Mix(c, {40, 92, 140}, 0.55 + 0.1 * Noise(x / 6, y / 6));
  });
}

void AddSand(Scene& s) {
  s.add(0, 230, kWidth, kHeight, [](double x, double y, Rgb& c) {
    const double top = SandLine(x);
    if (y < top) return;
    Rgb sand = Mix({236, 214, 160}, {196, 164, 108}, (y - top) / 40.0);
    // Ripples the current combed into the sand, and grains of several colours.
    const double ripple = std::sin((x + 9 * std::sin(y / 6.0)) / 5.0 + y / 3.0);
    sand = Shade(sand, 0.93 + 0.07 * ripple);
    const double grain = Hash(static_cast<int>(x * 2), static_cast<int>(y * 2));
    if (grain > 0.93)
      sand = Shade(sand, 0.78);
    else if (grain < 0.04)
      sand = Mix(sand, {255, 250, 235}, 0.6);
    sand = Mix(sand, Shade(sand, 0.8), Smooth(3, 0, y - top) * 0.6);  // a soft edge against the water
    c = sand;
  });
}

// A lumpy rock lit from the upper left, with a little moss on top.
void AddRock(Scene& s, double cx, double cy, double rx, double ry, Rgb tone, double seed) {
  s.add(cx - rx * 1.3, cy - ry * 1.3, cx + rx * 1.3, cy + ry * 1.3, [=](double x, double y, Rgb& c) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    const double a = std::atan2(dy, dx);
    const double r = std::hypot(dx, dy);
    const double edge =
        1 + 0.13 * std::sin(3 * a + seed) + 0.07 * std::sin(7 * a + 2 * seed) + 0.04 * std::sin(13 * a);
    if (r > edge || (dy > 0.55 && y > SandLine(x) + 4)) return;
    const double light = 0.75 - 0.35 * dx * r - 0.45 * dy * r;
    Rgb rock = Shade(tone, std::clamp(light, 0.45, 1.25) * (0.85 + 0.3 * Noise(x / 4 + seed, y / 4)));
    if (dy < -0.45 * edge && Noise(x / 5 + seed, y / 3) > 0.45) rock = Mix(rock, {70, 140, 60}, 0.7);
    if (r > edge - 0.06) rock = Shade(rock, 0.6);
    c = rock;
  });
}

// A wavering strand of weed from (baseX, baseY) up `height` pixels.
void AddWeed(Scene& s, double baseX, double baseY, double height, double width, double sway, double phase,
             Rgb dark, Rgb light) {
  const double reach = std::abs(sway) + width;
  s.add(baseX - reach, baseY - height, baseX + reach, baseY, [=](double x, double y, Rgb& c) {
    const double t = (baseY - y) / height;
    const double mid = baseX + sway * t * std::sin(t * 5.5 + phase);
    const double half = width * (1 - 0.75 * t) * (0.85 + 0.15 * std::sin(t * 30 + phase)) / 2;
    const double d = (x - mid) / half;
    if (std::abs(d) > 1) return;
    Rgb weed = Mix(dark, light, t * 0.8 + 0.2 * (1 - std::abs(d)));
    if (std::abs(d) < 0.12) weed = Mix(weed, light, 0.5);  // the midrib
    if (std::abs(d) > 0.8) weed = Shade(weed, 0.7);
    c = weed;
  });
}

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

// Branching coral: each branch forks into two thinner ones, studded with pale polyps.
void AddCoral(Scene& s, double x0, double y0, double angle, double length, double radius, int depth,
              Rgb tone) {
  const double x1 = x0 + length * std::cos(angle), y1 = y0 - length * std::sin(angle);
  const double pad = radius + 2;
  s.add(std::min(x0, x1) - pad, std::min(y0, y1) - pad, std::max(x0, x1) + pad, std::max(y0, y1) + pad,
        [=](double x, double y, Rgb& c) {
          const double d = SegmentDistance(x, y, x0, y0, x1, y1);
          if (d > radius) return;
          Rgb coral = Shade(tone, 0.75 + 0.35 * (1 - d / radius));
          if (Noise(x / 2.2, y / 2.2) > 0.72) coral = Mix(coral, {255, 235, 225}, 0.6);
          c = coral;
        });
  if (depth == 0) return;
  AddCoral(s, x1, y1, angle + 0.45, length * 0.72, radius * 0.75, depth - 1, tone);
  AddCoral(s, x1, y1, angle - 0.4, length * 0.7, radius * 0.75, depth - 1, tone);
}

void AddStarfish(Scene& s, double cx, double cy, double size, double turn) {
  s.add(cx - size, cy - size, cx + size, cy + size, [=](double x, double y, Rgb& c) {
    const double a = std::atan2(y - cy, x - cx) + turn, r = std::hypot(x - cx, y - cy) / size;
    const double arm = 0.32 + 0.68 * std::pow(std::abs(std::cos(2.5 * a)), 2.2);
    if (r > arm) return;
    Rgb star = Mix({232, 92, 48}, {252, 160, 80}, 1 - r / arm);
    if (Noise(x / 1.6, y / 1.6) > 0.7) star = Mix(star, {255, 230, 190}, 0.7);
    if (r > arm - 0.08) star = Shade(star, 0.7);
    c = star;
  });
}

void AddShell(Scene& s, double cx, double cy, double size, Rgb tone) {
  s.add(cx - size, cy - size, cx + size, cy + size * 0.3, [=](double x, double y, Rgb& c) {
    const double dx = (x - cx) / size, dy = (y - cy) / size;
    const double r = std::hypot(dx, dy * 1.2);
    if (dy > 0.25 || r > 1 || (dy > 0.05 && std::abs(dx) > 0.35)) return;
    const double a = std::atan2(-dy, dx);
    const double ridge = 0.5 + 0.5 * std::cos(a * 14);
    c = Shade(tone, 0.8 + 0.25 * ridge - 0.15 * r);
  });
}

void AddBubble(Scene& s, double cx, double cy, double radius) {
  s.add(cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, [=](double x, double y, Rgb& c) {
    const double r = std::hypot(x - cx, y - cy) / radius;
    if (r > 1) return;
    c = Mix(c, {235, 250, 255}, r > 0.78 ? 0.65 : 0.12 + 0.2 * r);
    if (std::hypot(x - cx + radius * 0.35, y - cy + radius * 0.35) < radius * 0.28)
      c = Mix(c, {255, 255, 255}, 0.9);
  });
}

// A translucent jellyfish: a domed bell with a frilled rim and trailing tentacles.
void AddJellyfish(Scene& s, double cx, double cy, double radius) {
  s.add(cx - radius * 1.4, cy - radius, cx + radius * 1.4, cy + radius * 3.2,
        [=](double x, double y, Rgb& c) {
          const double dx = (x - cx) / radius, dy = (y - cy) / radius;
          const double rim = 0.12 * std::sin(dx * 18);
          if (dy <= rim && dx * dx + dy * dy < 1) {
            const double glow = 1 - (dx * dx + dy * dy);
            c = Mix(c, Mix({226, 120, 200}, {255, 210, 240}, glow), 0.55 + 0.3 * glow);
            if (std::abs(std::sqrt(dx * dx + dy * dy) - 0.45) < 0.07 && dy < 0)
              c = Mix(c, {180, 60, 160}, 0.6);
            return;
          }
          if (dy > rim && dy < 3.1 && std::abs(dx) < 0.95) {
            for (int k = -3; k <= 3; ++k) {
              const double strand = k * 0.28 + 0.12 * std::sin(dy * 4 + k);
              if (std::abs(dx - strand) < 0.05 + (k % 2 == 0 ? 0.04 : 0.0) * (3.1 - dy) / 3.1) {
                c = Mix(c, {245, 170, 225}, 0.6 * (1 - dy / 3.3));
                return;
              }
            }
          }
        });
}

enum class Pattern { Plain, Bands, Spots, Stripes, Tang, Scribbles };

struct Fish {
  double cx, cy, length, height;
  int facing;  // +1 swims to the right
  Rgb back, belly, fin;
  Pattern pattern = Pattern::Plain;
  Rgb mark{};
  double finSize = 1.0;  // larger for the tall, sail-finned kinds
};

// A fish in its own frame: u runs from the tail (-1) to the nose (+1), v from the back (-1) to the belly.
void AddFish(Scene& s, const Fish& f) {
  const double hl = f.length / 2, hh = f.height / 2;
  const double reachX = hl * 1.55, reachY = hh * (1.2 + 0.9 * f.finSize);
  s.add(f.cx - reachX, f.cy - reachY, f.cx + reachX, f.cy + reachY, [=](double x, double y, Rgb& c) {
    const double u = (x - f.cx) * f.facing / hl, v = (y - f.cy) / hh;
    const double px = 1.0 / hh;  // one pixel in v
    // Body: an egg, fuller towards the head.
    const double bodyHalf = u > -1 && u < 1 ? std::sqrt(1 - u * u) * (1 + 0.12 * u) : 0;
    const bool inBody = std::abs(v) < bodyHalf;
    if (inBody) {
      const double depth = std::abs(v) / bodyHalf;
      Rgb skin = Mix(f.back, f.belly, Smooth(-0.6, 0.7, v));
      skin = Shade(skin, 1.08 - 0.3 * depth * depth);
      // Scales: a faint diamond lattice.
      const double scale = std::sin(u * 34 + v * 16) * std::sin(u * 34 - v * 16);
      skin = Shade(skin, 0.97 + 0.05 * scale);
      const double bu = u + 0.12 * v * v;  // bands follow the body's curve
      switch (f.pattern) {
        case Pattern::Bands: {
          const double bands[][2] = {{0.42, 0.07}, {-0.08, 0.09}, {-0.62, 0.06}};
          for (const auto& band : bands) {
            const double d = std::abs(bu - band[0]);
            if (d < band[1])
              skin = f.mark;
            else if (d < band[1] + 0.035)
              skin = {25, 20, 20};
          }
          break;
        }
        case Pattern::Spots: {
          const double gu = u * 6, gv = v * 3;
          const double du = gu - std::round(gu), dv = gv - std::round(gv);
          if (std::hypot(du, dv) < 0.28 && Hash(int(std::round(gu)) + 40, int(std::round(gv)) + 40) > 0.3)
            skin = f.mark;
          break;
        }
        case Pattern::Stripes:
          if (std::sin(v * 9 + u * 1.5) > 0.55) skin = Mix(skin, f.mark, 0.85);
          break;
        case Pattern::Tang:
          // The dark palette-shaped mark of the blue tang.
          if ((std::abs(v + 0.25 - 0.25 * std::sin(u * 2.4)) < 0.16 && u < 0.5 && u > -0.75) ||
              (std::hypot(u + 0.35, (v - 0.15) * 1.4) < 0.22))
            skin = f.mark;
          break;
        case Pattern::Scribbles:
          if (std::abs(std::sin(u * 13 + 3 * std::sin(v * 5))) < 0.18) skin = Mix(skin, f.mark, 0.9);
          break;
        case Pattern::Plain:
          break;
      }
      // Gill cover and eye.
      if (std::abs(u - 0.45 - 0.12 * v * v) < 0.025 * 60 / f.length && std::abs(v) < 0.7)
        skin = Shade(skin, 0.7);
      const double eu = (u - 0.64) * hl, ev = (v + 0.22) * hh, er = std::max(2.2, hh * 0.2);
      const double eye = std::hypot(eu, ev);
      if (eye < er) {
        skin = eye < er * 0.62 ? Rgb{15, 15, 20} : Rgb{250, 250, 245};
        if (std::hypot(eu + er * 0.25, ev + er * 0.25) < er * 0.22) skin = {255, 255, 255};
      }
      if (u > 0.9 && std::abs(v - 0.12) < 0.05) skin = Shade(skin, 0.5);  // mouth
      if (depth > 1 - 1.1 * px) skin = Shade(skin, 0.55);                 // outline
      c = skin;
      return;
    }
    // Fins, translucent at their tips.
    Rgb fin = f.fin;
    auto paintFin = [&](double along, double across) {
      const double ray = 0.88 + 0.12 * std::sin(along * 40);
      c = Mix(c, Shade(fin, ray), 0.95 - 0.35 * across);
    };
    if (u <= -0.8 && u > -1.5) {  // tail, forked
      const double t = (-0.8 - u) / 0.7;
      const double half = 0.16 + 0.85 * t;
      const bool notch = t > 0.7 && std::abs(v) < (t - 0.7) * 2.2;
      if (std::abs(v) < half && !notch) {
        paintFin(v, t);
        return;
      }
    }
    const double dorsal = f.finSize * 0.75 * std::pow(std::max(0.0, std::sin(kPi * (u + 0.7) / 1.2)), 0.7) *
                          (1.2 - 0.4 * (u + 0.7));
    if (u > -0.7 && u < 0.5 && v < 0 && -v < bodyHalf + dorsal && -v > bodyHalf - 0.05) {
      paintFin(u, (-v - bodyHalf) / std::max(dorsal, 0.01));
      return;
    }
    const double anal = f.finSize * 0.45 * std::max(0.0, std::sin(kPi * (u + 0.6) / 0.7));
    if (u > -0.6 && u < 0.1 && v > 0 && v < bodyHalf + anal && v > bodyHalf - 0.05) {
      paintFin(u, (v - bodyHalf) / std::max(anal, 0.01));
      return;
    }
  });
  // A pectoral fin laid over the flank.
  s.add(f.cx - hl, f.cy - hh, f.cx + hl, f.cy + hh, [=](double x, double y, Rgb& c) {
    const double u = (x - f.cx) * f.facing / hl, v = (y - f.cy) / hh;
    const double pu = (u - 0.22) / 0.2, pv = (v - 0.3 - 0.5 * (u - 0.22)) / 0.13;
    if (pu * pu + pv * pv < 1 && u < 0.4) c = Mix(c, f.fin, 0.6);
  });
}

void AddShoal(Scene& s, double x0, double y0) {
  const double spots[][2] = {{0, 0},  {24, 9},  {46, -4}, {16, 24}, {58, 17},
                             {78, 4}, {38, 31}, {92, 22}, {70, 36}, {104, 9}};
  for (const auto& p : spots)
    AddFish(s, {x0 + p[0],
                y0 + p[1] + 3 * std::sin(p[0]),
                20,
                7,
                -1,
                {120, 140, 160},
                {235, 240, 245},
                {170, 190, 205},
                Pattern::Stripes,
                {60, 90, 140}});
}

Scene BuildScene() {
  Scene s;
  AddFarReef(s);
  // Weed and coral behind the rocks.
  AddWeed(s, 14, 262, 190, 11, 14, 0.0, {20, 90, 40}, {110, 190, 70});
  AddWeed(s, 30, 258, 140, 9, 10, 1.8, {30, 110, 50}, {150, 210, 90});
  AddWeed(s, 48, 262, 95, 8, 8, 3.0, {120, 60, 40}, {210, 120, 70});
  AddWeed(s, 236, 262, 120, 9, 12, 0.9, {25, 95, 55}, {120, 200, 110});
  AddWeed(s, 250, 265, 80, 7, 9, 2.5, {60, 100, 30}, {170, 200, 60});
  AddWeed(s, 526, 262, 175, 10, 13, 4.1, {20, 85, 45}, {100, 180, 80});
  AddWeed(s, 508, 262, 110, 8, 10, 5.0, {110, 40, 70}, {220, 100, 150});
  AddSand(s);
  AddCoral(s, 440, 262, kPi / 2, 22, 5, 3, {236, 96, 120});
  AddCoral(s, 462, 266, kPi / 2 - 0.3, 16, 4, 3, {250, 150, 60});
  AddCoral(s, 165, 266, kPi / 2 + 0.2, 18, 4.5, 3, {190, 110, 220});
  AddRock(s, 100, 262, 46, 24, {130, 118, 108}, 0.4);
  AddRock(s, 330, 268, 52, 22, {112, 112, 124}, 2.1);
  AddRock(s, 392, 276, 30, 15, {146, 120, 96}, 4.0);
  AddRock(s, 205, 280, 20, 10, {100, 100, 96}, 5.5);
  AddStarfish(s, 278, 279, 15, 0.3);
  AddStarfish(s, 488, 283, 9, 1.1);
  AddShell(s, 30, 286, 9, {250, 215, 200});
  AddShell(s, 150, 288, 7, {235, 190, 150});
  AddShell(s, 430, 287, 8, {245, 235, 225});
  AddJellyfish(s, 488, 26, 24);
  AddShoal(s, 180, 22);
  AddFish(s, {392, 82, 96, 66, -1, {248, 216, 30}, {255, 240, 120}, {250, 200, 20}, Pattern::Plain, {}, 1.5});
  AddFish(s, {150,
              118,
              134,
              62,
              1,
              {244, 110, 20},
              {255, 170, 70},
              {235, 120, 40},
              Pattern::Bands,
              {250, 250, 250}});
  AddFish(s, {80,
              208,
              88,
              26,
              1,
              {40, 160, 110},
              {170, 120, 220},
              {90, 190, 170},
              Pattern::Scribbles,
              {230, 90, 160}});
  AddFish(s,
          {318, 178, 112, 50, 1, {30, 70, 200}, {70, 140, 235}, {250, 210, 40}, Pattern::Tang, {12, 16, 40}});
  AddFish(
      s,
      {468, 190, 74, 34, -1, {210, 40, 60}, {250, 150, 150}, {230, 80, 90}, Pattern::Spots, {255, 240, 200}});
  AddFish(
      s,
      {272, 92, 40, 30, -1, {196, 150, 60}, {250, 230, 170}, {210, 170, 80}, Pattern::Spots, {90, 60, 30}});
  AddFish(s, {470,
              118,
              56,
              40,
              -1,
              {200, 200, 210},
              {245, 245, 250},
              {220, 220, 230},
              Pattern::Stripes,
              {30, 30, 40},
              2.0});
  // Bubbles rising from the clownfish, from under the big rock and from the coral.
  const double bubbles[][3] = {{222, 104, 3},  {228, 90, 4},    {224, 74, 2.5},  {232, 58, 5},
                               {226, 40, 3.5}, {236, 22, 6},    {118, 232, 3},   {124, 214, 4},
                               {116, 190, 3},  {128, 168, 5},   {122, 150, 2.5}, {450, 226, 3},
                               {446, 210, 2},  {455, 150, 3.5}, {300, 96, 2.5},  {310, 62, 4},
                               {20, 40, 3},    {86, 24, 4.5},   {380, 228, 2.5}, {520, 150, 3}};
  for (const auto& b : bubbles) AddBubble(s, b[0], b[1], b[2]);
  return s;
}

tk::Surface Render(const Scene& scene) {
  tk::Surface picture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    tk::Pixel* row = picture.row(y);
    for (int x = 0; x < kWidth; ++x) {
      Rgb sum;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgb c = scene.sample(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      auto channel = [](double v) {
        return static_cast<tk::Pixel>(std::clamp(std::lround(v / (kSamples * kSamples)), 0L, 255L));
      };
      row[x] = channel(sum.r) << 16 | channel(sum.g) << 8 | channel(sum.b);
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::RunGenerator(argc, argv, "OUT.bmp", [](const std::string& out) {
    return tools::WriteOutputFile(out, tk::bmp::Encode(Render(BuildScene()), 24));
  });
}
