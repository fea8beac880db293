// The programs' icons, each a list of shapes on a 64 x 64 grid drawn in order, and the two ways of drawing
// them: sampled into pixels, or written out as SVG.
#include "common/program_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tools {
namespace {

constexpr double kGrid = 64;  // the shapes' coordinate range on each axis

struct Colour {
  double r = 0, g = 0, b = 0;
};

// A fill: one colour, or a vertical gradient from `top` at y = y0 to `bottom` at y = y1.
struct Fill {
  Colour top, bottom;
  double y0 = 0, y1 = 0;

  Fill(Colour c) : top(c), bottom(c) {}  // NOLINT: a colour is a fill
  Fill(Colour t, double from, Colour b, double to) : top(t), bottom(b), y0(from), y1(to) {}
  bool gradient() const { return y1 > y0; }
  Colour at(double y) const {
    if (!gradient()) return top;
    const double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
    return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
  }
};

struct Point {
  double x, y;
};

// A filled rectangle, a 1-unit outline just inside a rectangle, an ellipse or a polygon.
struct Shape {
  enum Kind { kBox, kOutline, kEllipse, kPolygon } kind;
  std::vector<Point> points;  // box and outline: corners; ellipse: centre and radii; polygon: its corners
  Fill fill;
};

Shape Box(double l, double t, double r, double b, Fill f) { return {Shape::kBox, {{l, t}, {r, b}}, f}; }
Shape Outline(double l, double t, double r, double b, Colour c) {
  return {Shape::kOutline, {{l, t}, {r, b}}, c};
}
Shape Ellipse(double cx, double cy, double rx, double ry, Fill f) {
  return {Shape::kEllipse, {{cx, cy}, {rx, ry}}, f};
}
Shape Polygon(std::vector<Point> corners, Fill f) { return {Shape::kPolygon, std::move(corners), f}; }

using Icon = std::vector<Shape>;

// Does `s` cover the point (x, y)?
bool Covers(const Shape& s, double x, double y) {
  const std::vector<Point>& p = s.points;
  switch (s.kind) {
    case Shape::kBox:
      return x >= p[0].x && x < p[1].x && y >= p[0].y && y < p[1].y;
    case Shape::kOutline:
      return x >= p[0].x && x < p[1].x && y >= p[0].y && y < p[1].y &&
             !(x >= p[0].x + 1 && x < p[1].x - 1 && y >= p[0].y + 1 && y < p[1].y - 1);
    case Shape::kEllipse: {
      const double dx = (x - p[0].x) / p[1].x, dy = (y - p[0].y) / p[1].y;
      return dx * dx + dy * dy <= 1;
    }
    case Shape::kPolygon: {
      bool inside = false;  // even-odd crossings of a ray to the right
      for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y))
          inside = !inside;
      return inside;
    }
  }
  return false;
}

// Draws `icon` at `size` x `size` pixels as RGBA, row by row.
std::vector<std::uint8_t> Rasterise(const Icon& icon, int size) {
  const double unit = kGrid / size;        // grid units per pixel
  const int samples = size >= 64 ? 4 : 8;  // per pixel on each axis
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      Colour sum;
      int covered = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const double x = (px + (sx + 0.5) / samples) * unit, y = (py + (sy + 0.5) / samples) * unit;
          const Shape* top = nullptr;
          for (const Shape& s : icon)
            if (Covers(s, x, y)) top = &s;
          if (!top) continue;
          const Colour c = top->fill.at(y);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++covered;
        }
      auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
      const double n = std::max(covered, 1);
      rgba.insert(rgba.end(), {channel(sum.r / n), channel(sum.g / n), channel(sum.b / n),
                               channel(255.0 * covered / (samples * samples))});
    }
  return rgba;
}
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string Hex(Colour c) {
  char text[8];
  auto byte = [](double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

std::string ToSvg(const Icon& icon, const std::string& title) {
  std::string defs, body;
  int gradients = 0;
  for (const Shape& s : icon) {
    std::string paint = Hex(s.fill.top);
    if (s.fill.gradient()) {
      const std::string id = "g" + std::to_string(++gradients);
      defs += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
              Number(s.fill.y0) + "\" x2=\"0\" y2=\"" + Number(s.fill.y1) +
              "\">\n      <stop offset=\"0\" stop-color=\"" + Hex(s.fill.top) +
              "\"/>\n      <stop offset=\"1\" stop-color=\"" + Hex(s.fill.bottom) +
              "\"/>\n    </linearGradient>\n";
      paint = "url(#" + id + ")";
    }
    const std::vector<Point>& p = s.points;
    switch (s.kind) {
      case Shape::kBox:
        body += "  <rect x=\"" + Number(p[0].x) + "\" y=\"" + Number(p[0].y) + "\" width=\"" +
                Number(p[1].x - p[0].x) + "\" height=\"" + Number(p[1].y - p[0].y) + "\" fill=\"" + paint +
                "\"/>\n";
        break;
      case Shape::kOutline:
        body += "  <rect x=\"" + Number(p[0].x + 0.5) + "\" y=\"" + Number(p[0].y + 0.5) + "\" width=\"" +
                Number(p[1].x - p[0].x - 1) + "\" height=\"" + Number(p[1].y - p[0].y - 1) +
                "\" fill=\"none\" stroke=\"" + paint + "\" stroke-width=\"1\"/>\n";
        break;
      case Shape::kEllipse:
        body += "  <ellipse cx=\"" + Number(p[0].x) + "\" cy=\"" + Number(p[0].y) + "\" rx=\"" +
                Number(p[1].x) + "\" ry=\"" + Number(p[1].y) + "\" fill=\"" + paint + "\"/>\n";
        break;
      case Shape::kPolygon: {
        std::string corners;
        for (const Point& c : p) corners += (corners.empty() ? "" : " ") + Number(c.x) + "," + Number(c.y);
        body += "  <polygon points=\"" + corners + "\" fill=\"" + paint + "\"/>\n";
        break;
      }
    }
  }
  const std::string grid = Number(kGrid);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         grid + "\" height=\"" + grid + "\" viewBox=\"0 0 " + grid + " " + grid + "\">\n  <title>" + title +
         "</title>\n" + (defs.empty() ? "" : "  <defs>\n" + defs + "  </defs>\n") + body + "</svg>\n";
}
// --- the icons ---

constexpr Colour kFace{212, 208, 200};  // the window's grey
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

// A 4 x 4 board of aqua tiles with black outlines and one white blank, an arrow sliding a tile into it.
Icon TileslideIcon() {
  Icon icon = {Box(0, 0, 64, 64, kFace), Outline(0, 0, 64, 64, {64, 64, 64})};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const double left = 2 + c * 15, top = 2 + r * 15;
      if (c == 2 && r == 3) {
        icon.push_back(Box(left, top, left + 15, top + 15, kWhite));
        continue;
      }
      icon.push_back(Box(left, top, left + 15, top + 15, Colour{0, 255, 255}));
      icon.push_back(Outline(left, top, left + 15, top + 15, kBlack));
      // A small mark standing for the tile's number: more dots for later tiles.
      const int n = r * 4 + c + 1;
      for (int d = 0; d < (n % 4) + 1; ++d)
        icon.push_back(Box(left + 4 + 2 * d, top + 6, left + 5 + 2 * d, top + 9, kBlack));
    }
  icon.push_back(Polygon({{27, 50}, {31.5, 54.5}, {27, 59}}, Colour{200, 0, 0}));
  return icon;
}

// Pieces of a sea picture with a fish, one piece lifted out of its place.
Icon PicjigsawIcon() {
  const Colour line{40, 40, 40};
  Icon icon = {Box(0, 0, 64, 64, Fill({30, 110, 160}, 0, {30, 174, 224}, 64)),
               Ellipse(30, 30, 16, 9, Fill({255, 140, 0}, 21, {255, 68, 0}, 39)),
               Polygon({{44, 30}, {54.5, 19.5}, {54.5, 40.5}}, Colour{230, 90, 0}),
               Ellipse(21.5, 27.5, 1.6, 1.6, kBlack)};
  for (int i = 0; i <= 2; ++i) {
    icon.push_back(Box(0, i * 31, 64, i * 31 + 1, line));
    icon.push_back(Box(i * 31, 0, i * 31 + 1, 64, line));
  }
  icon.push_back(Box(32, 32, 62, 62, kWhite));
  icon.push_back(Box(26, 26, 56, 56, Fill({30, 142, 192}, 26, {30, 172, 222}, 56)));
  icon.push_back(Outline(26, 26, 56, 56, line));
  return icon;
}

// A picture with a sky, a sun and a hill, and a button beside it.
Icon BmpshowIcon() {
  std::vector<Point> hill = {{4, 56}};
  for (int x = 4; x <= 44; x += 2) hill.push_back({double(x), 40 - 8 * std::sin((x - 4) / 12.0)});
  hill.push_back({44, 56});
  const Colour shadow{128, 128, 128};
  return {Box(0, 0, 64, 64, kFace),
          Box(4, 8, 44, 56, Colour{120, 180, 250}),
          Ellipse(32, 20, 6, 6, Colour{255, 220, 40}),
          Polygon(hill, Fill({40, 150, 40}, 32, {40, 102, 40}, 56)),
          Outline(4, 8, 44, 56, kBlack),
          Outline(48, 20, 62, 44, kBlack),
          Box(49, 21, 60, 22, kWhite),
          Box(49, 21, 50, 42, kWhite),
          Box(49, 42, 61, 43, shadow),
          Box(60, 21, 61, 43, shadow)};
}
struct ProgramIcon {
  const char* program;
  Icon (*shapes)();
};
constexpr ProgramIcon kIcons[] = {
    {"tileslide", TileslideIcon}, {"picjigsaw", PicjigsawIcon}, {"bmpshow", BmpshowIcon}};

Icon IconOf(std::string_view program) {
  for (const ProgramIcon& icon : kIcons)
    if (program == icon.program) return icon.shapes();
  throw std::invalid_argument("no icon is drawn for " + std::string(program));
}

}  // namespace

std::vector<std::string> IconPrograms() {
  std::vector<std::string> names;
  for (const ProgramIcon& icon : kIcons) names.emplace_back(icon.program);
  return names;
}

std::vector<std::uint8_t> DrawIcon(std::string_view program, int size) {
  return Rasterise(IconOf(program), size);
}

std::string IconSvg(std::string_view program) { return ToSvg(IconOf(program), std::string(program)); }

}  // namespace tools
