// The label: its lines of text in the form's font, on the form's colour.
#include <tk/label.h>

#include <algorithm>

#include "raster/surface.h"
#include "text/font.h"
#include "ui/font_of.h"
#include "ui/accessible_part.h"

namespace {

tk::Pixel P(TColor c) { return tk::ToPixel(c); }

}  // namespace

void TLabel::Paint(tk::Surface& target, tk::Point origin, const TRect& clip) {
  tk::Surface s(Width, Height, P(ParentColor()));
  const auto font = tk::FontOf(ParentFont());
  int y = 0;
  std::size_t start = 0;
  while (start <= Caption.size()) {
    const std::size_t end = std::min(Caption.find('\n', start), Caption.size());
    font->drawText(s, {0, y}, std::string_view(Caption).substr(start, end - start), P(ParentFont().Color),
                   false, 0);
    y += font->lineHeight();
    start = end + 1;
  }
  target.copyFrom(s, clip.offset(-origin.x, -origin.y), {clip.left, clip.top});
}

bool TLabel::Describe(tk::AccessiblePart& part) const {
  part.role = tk::AccessiblePart::Role::Text;
  std::size_t start = 0;
  while (start <= Caption.size()) {
    const std::size_t end = std::min(Caption.find('\n', start), Caption.size());
    part.items.push_back(Caption.substr(start, end - start));
    start = end + 1;
  }
  return true;
}
