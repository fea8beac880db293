// One FreeType face at one pixel size, rendering glyphs as two-colour masks.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "text/font_source.h"

namespace tk {

// A rendered glyph: its ink as one byte per pixel (0 or 1), placed relative to the pen on the baseline.
struct Glyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> ink;

  bool inked(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

// A face's height split at the baseline, in pixels.
struct LineMetrics {
  int ascent = 0;
  int lineHeight = 0;
};

class FreeTypeFace {
 public:
  // Opens the face and sets its size from a font height as Windows reads one: negative for the
  // character height, positive for the cell height. Throws tk::Exception when the file cannot be used.
  FreeTypeFace(const FontFile& file, int height);
  ~FreeTypeFace();
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  bool has(char32_t cp) const;
  // The glyph for a character, or the face's missing-glyph box when the face lacks it.
  Glyph render(char32_t cp) const;
  LineMetrics metrics() const { return metrics_; }
  int pixelSize() const { return pixelSize_; }

 private:
  struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
  };
  // Declared first so that it outlives the face, whose memory belongs to it.
  std::shared_ptr<FT_LibraryRec_> library_;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;
  bool embolden_ = false;
  int pixelSize_ = 0;
  LineMetrics metrics_;
};

}  // namespace tk
