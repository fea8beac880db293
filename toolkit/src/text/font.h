// Text drawing: fonts found through fontconfig, glyphs rendered by FreeType without anti-aliasing.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "core/color.h"
#include "core/geometry.h"
#include "raster/surface.h"

namespace tk {

// A font request as a layout gives it. A negative height is the character height in pixels (at 96
// pixels per inch, as Windows reads it); a positive one is the cell height; 0 is the default (-11).
// "MS Sans Serif" and other faces that are not installed fall back to the system's sans face.
struct FontSpec {
  std::string name = "MS Sans Serif";
  int height = -11;
  bool bold = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

class Font {
 public:
  virtual ~Font() = default;
  // The font for a request; fonts are shared and cached. Throws tk::Exception when no font at all
  // can be found.
  static std::shared_ptr<Font> get(const FontSpec& wanted);

  // Height of a line of text (13 pixels for the default request).
  virtual int lineHeight() const = 0;
  // Distance from the top of the text cell to the baseline (11 pixels for the default request).
  virtual int ascent() const = 0;
  // Advance width of a UTF-8 string in pixels (invalid UTF-8 bytes count as U+FFFD).
  virtual int textWidth(std::string_view utf8) const = 0;
  // Draws one line of UTF-8 text with the text cell's top-left at `at`. Glyph pixels are exactly
  // `foreground`; when `opaque` is set, the cell (at, textWidth x lineHeight) is first filled with
  // `background`. Clipped to the surface. Returns the rectangle that changed. Characters the face
  // lacks come from another installed face that has them, or show as the face's missing-glyph box.
  virtual Rect drawText(Surface& target, Point at, std::string_view utf8, Pixel foreground, bool opaque,
                        Pixel background) const = 0;
};

}  // namespace tk
