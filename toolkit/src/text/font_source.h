// Where the text layer's font files come from: a face for a request and faces for missing characters.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "text/font.h"

namespace tk {

// A face inside a font file.
struct FontFile {
  std::string path;
  int index = 0;
  // Synthetic bold: the request was bold and the family has no bold face.
  bool embolden = false;
};

// The faces for one font request. The desktop asks fontconfig (font_lookup.cpp); a system without it
// supplies its own.
class FontSource {
 public:
  virtual ~FontSource() = default;
  // The best face for the request.
  virtual FontFile primary() const = 0;
  // Positions of other faces whose character map has `cp`, best first.
  virtual std::vector<std::size_t> covering(char32_t cp) = 0;
  virtual FontFile file(std::size_t position) const = 0;
};

// The faces for a request at a pixel size. Throws tk::Exception when there is no font at all.
std::unique_ptr<FontSource> FindFonts(const FontSpec& wanted, int pixelSize);

}  // namespace tk
