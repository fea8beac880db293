// Scroll bars: the arrow buttons at both ends, the track between them and the thumb on it.
#include "ui/scroll_bar.h"

#include <algorithm>

#include "ui/edges.h"

namespace tk {

namespace {
constexpr Pixel kTrackPixel = 0x00E0E0E0;
}

void ScrollBar::layout(const Rect& bounds, int view, int extent, int pos) {
  bounds_ = bounds;
  view_ = view;
  extent_ = extent;
  pos_ = pos;
  length_ = axis_ == Axis::Horizontal ? bounds.width() : bounds.height();
  arrow_ = std::min(kSize, length_ / 2);
  trackLength_ = std::max(0, length_ - 2 * arrow_);
  thumbLength_ = extent > 0
                     ? std::clamp(trackLength_ * view / extent, std::min(8, trackLength_), trackLength_)
                     : trackLength_;
  const int maxPos = std::max(1, extent - view);
  thumbAt_ = arrow_ + (trackLength_ - thumbLength_) * std::clamp(pos, 0, maxPos) / maxPos;
}

Rect ScrollBar::span(int from, int to) const {
  if (axis_ == Axis::Horizontal) return {bounds_.left + from, bounds_.top, bounds_.left + to, bounds_.bottom};
  return {bounds_.left, bounds_.top + from, bounds_.right, bounds_.top + to};
}

// A small solid triangle centred in the arrow button, pointing towards the bar's start or its end.
void ScrollBar::paintArrow(Surface& target, int from, int to, bool pointsLow) const {
  const Rect button = span(from, to);
  const int centre = Along(axis_, {(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  const int across =
      axis_ == Axis::Horizontal ? (button.top + button.bottom) / 2 : (button.left + button.right) / 2;
  for (int i = 0; i < 4; ++i) {
    const int at = pointsLow ? centre - 2 + i : centre + 1 - i;
    const Rect line = axis_ == Axis::Horizontal ? Rect{at, across - i, at + 1, across + i + 1}
                                                : Rect{across - i, at, across + i + 1, at + 1};
    target.fill(line, ToPixel(clBlack));
  }
}

void ScrollBar::paint(Surface& target) const {
  if (!shown) return;
  target.fill(span(arrow_, length_ - arrow_), kTrackPixel);
  DrawRaisedBox(target, span(0, arrow_));
  DrawRaisedBox(target, span(length_ - arrow_, length_));
  DrawRaisedBox(target, span(thumbAt_, thumbAt_ + thumbLength_));
  paintArrow(target, 0, arrow_, true);
  paintArrow(target, length_ - arrow_, length_, false);
}

ScrollBar::Press ScrollBar::pressAt(Point p) const {
  const int at = Along(axis_, p) - Along(axis_, {bounds_.left, bounds_.top});
  if (at >= thumbAt_ && at < thumbAt_ + thumbLength_) return {pos_, at - thumbAt_};
  if (at < arrow_) return {pos_ - kArrowStep};
  if (at >= length_ - arrow_) return {pos_ + kArrowStep};
  const int page = std::max(1, view_ - kArrowStep);
  return {pos_ + (at < thumbAt_ ? -page : page)};
}

int ScrollBar::dragTo(Point p, int grab) const {
  const int along = Along(axis_, p) - Along(axis_, {bounds_.left, bounds_.top}) - arrow_ - grab;
  const int maxPos = std::max(0, extent_ - view_);
  return trackLength_ > thumbLength_ ? along * maxPos / (trackLength_ - thumbLength_) : 0;
}

}  // namespace tk
