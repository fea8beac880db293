// Finding font files through fontconfig: the face for a request and faces that cover missing characters.
#pragma once
#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/font_source.h"

namespace tk {

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcFontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

// The request as fontconfig sees it: the family, then "sans-serif" so that faces that are not
// installed (such as "MS Sans Serif") fall back to the system's sans face.
FcPatternPtr RequestPattern(const FontSpec& wanted, int pixelSize);

// The best face for a request. Throws tk::Exception when fontconfig knows no font at all.
FontFile MatchFont(const FcPattern& request);

// Faces to try, best first, for characters the matched face lacks. Built on first use, since most
// text never needs it and sorting every installed font is the slow part of fontconfig.
class FallbackFonts {
 public:
  explicit FallbackFonts(const FcPattern& request);
  // Positions in the list of faces whose character map has `cp`, best first.
  std::vector<std::size_t> covering(char32_t cp);
  FontFile file(std::size_t position) const;

 private:
  void load();
  FcPatternPtr request_;
  FcFontSetPtr sorted_;
  bool loaded_ = false;
};

}  // namespace tk
