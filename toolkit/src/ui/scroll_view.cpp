// The scroll view: fitting the bars to the extent, keeping the position inside, painting the bars.
#include "ui/scroll_view.h"

#include <algorithm>

#include <tk/drawing.h>

namespace tk {

namespace {

Point Clamped(Point p, Size extent, const Rect& view) {
  return {std::clamp(p.x, 0, std::max(0, extent.width - view.width())),
          std::clamp(p.y, 0, std::max(0, extent.height - view.height()))};
}

}  // namespace

Rect ScrollView::view(Size client) const {
  return {0, 0, client.width - (v_.shown ? ScrollBar::kSize : 0), client.height - (h_.shown ? ScrollBar::kSize : 0)};
}

bool ScrollView::fit(Size extent, Size client) {
  const bool hadH = h_.shown, hadV = v_.shown;
  // Each bar takes room from the other's view: two passes settle them.
  h_.shown = v_.shown = false;
  for (int pass = 0; pass < 2; ++pass) {
    const Rect v = view(client);
    h_.shown = extent.width > v.width();
    v_.shown = extent.height > v.height();
  }
  pos_ = Clamped(pos_, extent, view(client));
  return hadH != h_.shown || hadV != v_.shown;
}

bool ScrollView::scrollTo(Point p, Size extent, Size client) {
  const Point next = Clamped(p, extent, view(client));
  if (next == pos_) return false;
  pos_ = next;
  return true;
}

void ScrollView::layOut(Size extent, Size client) {
  const Rect v = view(client);
  h_.layout({0, v.bottom, v.right, client.height}, v.width(), extent.width, pos_.x);
  v_.layout({v.right, 0, client.width, v.bottom}, v.height(), extent.height, pos_.y);
}

void ScrollView::paint(Surface& target, Size client) const {
  h_.paint(target);
  v_.paint(target);
  if (h_.shown && v_.shown)
    target.fill({v_.bounds().left, h_.bounds().top, client.width, client.height}, ToPixel(clBtnFace));
}

ScrollBar* ScrollView::barAt(Point p) {
  return h_.contains(p) ? &h_ : v_.contains(p) ? &v_ : nullptr;
}

bool ScrollView::inCorner(Point p, Size client) const {
  const Rect v = view(client);
  return h_.shown && v_.shown && p.x >= v.right && p.y >= v.bottom && p.x < client.width && p.y < client.height;
}

}  // namespace tk
