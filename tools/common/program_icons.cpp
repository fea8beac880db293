// The programs' icons, each a list of shapes on a 64 x 64 grid drawn in order (common/icon_shapes.h), drawn
// by each program's folder (programs/<name>/<name>_icon.cpp), and the two ways of drawing them: sampled
// into pixels, or written out as SVG.
#include "common/program_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/icon_shapes.h"

namespace tools {
// Each program's icon, in the order of programs/list (program_icon_list.inc, written by the build).
namespace icons {
#define TK_PROGRAM_ICON(name) Icon name();
#include "program_icon_list.inc"
#undef TK_PROGRAM_ICON
}  // namespace icons

namespace {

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
struct ProgramIcon {
  const char* program;
  Icon (*shapes)();
};
constexpr ProgramIcon kIcons[] = {
#define TK_PROGRAM_ICON(name) {#name, icons::name},
#include "program_icon_list.inc"
#undef TK_PROGRAM_ICON
};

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
