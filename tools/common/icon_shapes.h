// What a program's icon is drawn with (programs/<name>/<name>_icon.cpp): a list of shapes on a 64 x 64
// grid, drawn in order by tools/common/program_icons, sampled into pixels or written out as SVG.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace tools {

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

inline Shape Box(double l, double t, double r, double b, Fill f) {
  return {Shape::kBox, {{l, t}, {r, b}}, f};
}
inline Shape Outline(double l, double t, double r, double b, Colour c) {
  return {Shape::kOutline, {{l, t}, {r, b}}, c};
}
inline Shape Ellipse(double cx, double cy, double rx, double ry, Fill f) {
  return {Shape::kEllipse, {{cx, cy}, {rx, ry}}, f};
}
inline Shape Polygon(std::vector<Point> corners, Fill f) { return {Shape::kPolygon, std::move(corners), f}; }

using Icon = std::vector<Shape>;

// Colours the icons share.
constexpr Colour kFace{212, 208, 200};  // the window's grey
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

}  // namespace tools
