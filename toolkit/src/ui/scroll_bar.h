// A form's scroll bar along one axis: its parts, painting, and what a left press or a thumb drag does.
#pragma once
#include <optional>

#include "core/geometry.h"
#include "raster/surface.h"

namespace tk {

enum class Axis { Horizontal, Vertical };

// The coordinate of `p` along `axis`, and `p` with that coordinate replaced.
inline int Along(Axis axis, Point p) { return axis == Axis::Horizontal ? p.x : p.y; }
inline Point WithAlong(Axis axis, Point p, int value) {
  return axis == Axis::Horizontal ? Point{value, p.y} : Point{p.x, value};
}

class ScrollBar {
 public:
  // Thickness across the bar, and the length of each arrow button when the bar is long enough.
  static constexpr int kSize = 16;
  // How far an arrow press scrolls; a press on the track scrolls a page less this.
  static constexpr int kArrowStep = 8;

  explicit ScrollBar(Axis axis) : axis_(axis) {}

  Axis axis() const { return axis_; }
  bool shown = false;

  // Places the bar over `bounds` (client coordinates) for content `extent` long along the axis, of
  // which `view` pixels show from scroll position `pos`.
  void layout(const Rect& bounds, int view, int extent, int pos);
  const Rect& bounds() const { return bounds_; }
  bool contains(Point p) const { return shown && bounds_.contains(p); }

  void paint(Surface& target) const;

  // A left press at `p` on the bar: the scroll position it asks for, and where along the thumb it
  // was grabbed when the press was on the thumb (its moves then drag the thumb).
  struct Press {
    int pos = 0;
    std::optional<int> thumbGrab;
  };
  Press pressAt(Point p) const;
  // The scroll position for the pointer at `p` while the thumb is dragged with grab offset `grab`.
  int dragTo(Point p, int grab) const;

 private:
  // The part of the bar between two offsets along it (from the bar's start), across its whole width.
  Rect span(int from, int to) const;
  void paintArrow(Surface& target, int from, int to, bool pointsLow) const;

  Axis axis_;
  Rect bounds_;
  int view_ = 0, extent_ = 0, pos_ = 0;
  int length_ = 0;  // along the axis
  int arrow_ = 0;   // each arrow button's length
  int trackLength_ = 0;
  int thumbAt_ = 0, thumbLength_ = 0;  // from the bar's start
};

}  // namespace tk
