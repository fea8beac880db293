// Placeholder until FreeType text lands: fixed-width boxes stand in for glyphs.
#include "text/font.h"

namespace tk {
namespace {
class BoxFont : public Font {
 public:
  int lineHeight() const override { return 13; }
  int textWidth(std::string_view s) const override { return static_cast<int>(s.size()) * 6; }
  Rect drawText(Surface& t, Point at, std::string_view s, Pixel fg, bool opaque, Pixel bg) const override {
    const Rect cell = MakeRect(at.x, at.y, textWidth(s), 13);
    if (opaque) t.fill(cell, bg);
    for (std::size_t i = 0; i < s.size(); ++i) t.fill(MakeRect(at.x + 6 * int(i) + 1, at.y + 2, 4, 8), fg);
    return Intersect(cell, t.bounds());
  }
};
}  // namespace
std::shared_ptr<Font> Font::Get(const FontSpec&) { return std::make_shared<BoxFont>(); }
}  // namespace tk
