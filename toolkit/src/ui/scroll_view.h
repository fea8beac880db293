// A form's scroll view: which part of its controls' extent the client area shows, and the two scroll
// bars that appear when the extent does not fit.
#pragma once
#include "core/geometry.h"
#include "raster/surface.h"
#include "ui/scroll_bar.h"

namespace tk {

class ScrollView {
 public:
  // The part of a client area `client` large that shows controls: all of it but the bars shown.
  Rect view(Size client) const;
  Point pos() const { return pos_; }
  bool horizontalShown() const { return h_.shown; }
  bool verticalShown() const { return v_.shown; }

  // Shows each bar that content `extent` large needs in `client`, and keeps the position inside;
  // true when a bar appeared or went.
  bool fit(Size extent, Size client);
  // Moves to `p`, kept inside; true when it moved.
  bool scrollTo(Point p, Size extent, Size client);

  // Places the bars for the position now; painting and pressing them go by where they were placed.
  void layOut(Size extent, Size client);
  // The bars, and the corner between them when both are shown.
  void paint(Surface& target, Size client) const;
  // The bar under `p`, or none.
  ScrollBar* barAt(Point p);
  // Whether `p` lies in the corner between two bars.
  bool inCorner(Point p, Size client) const;

 private:
  Point pos_;
  ScrollBar h_{Axis::Horizontal};
  ScrollBar v_{Axis::Vertical};
};

}  // namespace tk
