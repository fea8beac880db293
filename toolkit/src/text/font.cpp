// Fonts: a font source picks the faces, FreeType renders two-colour glyphs, and each glyph is rendered once.
#include "text/font.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "core/error.h"
#include "text/font_source.h"
#include "text/freetype_face.h"
#include "text/utf8.h"

namespace tk {
namespace {

int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

class MonoFont final : public Font {
 public:
  explicit MonoFont(const FontSpec& wanted)
      : sources_(FindFonts(wanted, wanted.height < 0 ? -wanted.height : std::max(wanted.height, 1))),
        primary_(sources_->primary(), wanted.height) {}

  int lineHeight() const override { return primary_.metrics().lineHeight; }
  int ascent() const override { return primary_.metrics().ascent; }

  int textWidth(std::string_view utf8) const override {
    long long width = 0;
    for (std::size_t pos = 0; pos < utf8.size();) width += glyph(NextCodepoint(utf8, pos)).advance;
    return Saturate(width);
  }

  Rect drawText(Surface& target, Point at, std::string_view utf8, Pixel foreground, bool opaque,
                Pixel background) const override {
    const Rect bounds = target.bounds();
    Rect changed;
    if (opaque) {
      const Rect cell{at.x, at.y, Saturate(static_cast<long long>(at.x) + textWidth(utf8)),
                      Saturate(static_cast<long long>(at.y) + lineHeight())};
      target.fill(cell, background);
      changed = Intersect(cell, bounds);
    }
    const long long baseline = static_cast<long long>(at.y) + ascent();
    long long pen = at.x;
    for (std::size_t pos = 0; pos < utf8.size();) {
      const Glyph& g = glyph(NextCodepoint(utf8, pos));
      // Positions are worked out wide so that text placed far outside cannot overflow them.
      const long long left = pen + g.left, top = baseline - g.top;
      pen += g.advance;
      if (g.ink.empty() || left >= bounds.right || top >= bounds.bottom || left + g.width <= 0 ||
          top + g.rows <= 0)
        continue;
      const Rect box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + g.width),
                     static_cast<int>(top + g.rows)};
      const Rect visible = Intersect(box, bounds);
      for (int y = visible.top; y < visible.bottom; ++y) {
        Pixel* row = target.row(y);
        for (int x = visible.left; x < visible.right; ++x)
          if (g.inked(x - box.left, y - box.top)) row[x] = foreground;
      }
      changed = Union(changed, visible);
    }
    return changed;
  }

 private:
  const Glyph& glyph(char32_t cp) const {
    if (const auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    const FreeTypeFace& face = primary_.has(cp) ? primary_ : *FaceCovering(cp);
    return glyphs_.emplace(cp, face.render(cp)).first->second;
  }

  // Another installed face that has the character; the primary face (and so its missing-glyph
  // box) when none has.
  const FreeTypeFace* FaceCovering(char32_t cp) const {
    for (const std::size_t position : sources_->covering(cp)) {
      auto [it, added] = fallbackFaces_.try_emplace(position);
      if (added) {
        try {
          // The primary face's pixel size keeps fallback glyphs to the same character height.
          it->second = std::make_unique<FreeTypeFace>(sources_->file(position), -primary_.pixelSize());
        } catch (const Exception&) {
          // A face that cannot be opened is remembered as such and skipped from now on.
        }
      }
      if (it->second && it->second->has(cp)) return it->second.get();
    }
    return &primary_;
  }

  std::unique_ptr<FontSource> sources_;
  FreeTypeFace primary_;
  mutable std::map<std::size_t, std::unique_ptr<FreeTypeFace>> fallbackFaces_;
  // References into an unordered_map stay valid as it grows, so callers may hold a glyph while
  // rendering the next one.
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace

std::shared_ptr<Font> Font::get(const FontSpec& wanted) {
  static std::map<std::tuple<std::string, int, bool>, std::shared_ptr<Font>> fonts;
  auto key =
      std::make_tuple(wanted.name, wanted.height == 0 ? FontSpec{}.height : wanted.height, wanted.bold);
  if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
  FontSpec normal = wanted;
  normal.height = std::get<1>(key);
  auto font = std::make_shared<MonoFont>(normal);
  fonts.emplace(std::move(key), font);
  return font;
}

}  // namespace tk
