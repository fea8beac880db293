// fontconfig queries for the text layer.
#include "text/font_lookup.h"

#include "core/error.h"
#include "text/sans_face.h"

#if defined(__SANITIZE_ADDRESS__)
#define TK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TK_LEAK_CHECKED 1
#endif
#endif

#ifdef TK_LEAK_CHECKED
// fontconfig loses a few blocks while parsing its configuration files, once per process; that is
// not ours to fix, and reporting it would fail every sanitized run that draws text. Defined here
// because this file is linked into every program that asks fontconfig anything.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace tk {
namespace {

const FcChar8* Text(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

void EnsureFontconfig() {
  // FcInit is cheap once it has succeeded; it loads the configuration and font list the first time.
  if (!FcInit()) throw Exception("Cannot load the font configuration (fontconfig failed to start)");
}

FontFile FileOf(const FcPattern& font) {
  auto* p = const_cast<FcPattern*>(&font);
  FcChar8* path = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &path) != FcResultMatch || !path) return {};
  int index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  FcBool embolden = FcFalse;
  FcPatternGetBool(p, FC_EMBOLDEN, 0, &embolden);
  return {reinterpret_cast<const char*>(path), index, embolden == FcTrue};
}

}  // namespace

FcPatternPtr RequestPattern(const FontSpec& wanted, int pixelSize) {
  EnsureFontconfig();
  FcPatternPtr p(FcPatternCreate());
  if (!p) throw EOutOfResources("Out of memory for a font request");
  if (!wanted.name.empty()) FcPatternAddString(p.get(), FC_FAMILY, Text(wanted.name.c_str()));
  FcPatternAddString(p.get(), FC_FAMILY, Text("sans-serif"));
  FcPatternAddInteger(p.get(), FC_WEIGHT, wanted.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddDouble(p.get(), FC_PIXEL_SIZE, pixelSize);
  FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
  FcDefaultSubstitute(p.get());
  return p;
}

FontFile MatchFont(const FcPattern& request) {
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(nullptr, const_cast<FcPattern*>(&request), &result));
  FontFile file = match ? FileOf(*match) : FontFile{};
  if (file.path.empty())
    throw Exception("No font found: fontconfig knows no fonts (install a sans face such as DejaVu Sans)");
  return file;
}

FallbackFonts::FallbackFonts(const FcPattern& request) : request_(FcPatternDuplicate(&request)) {}

void FallbackFonts::load() {
  loaded_ = true;
  if (!request_) return;
  FcResult result = FcResultNoMatch;
  // Trimming drops faces that add no characters to those before them, which keeps the list short.
  sorted_.reset(FcFontSort(nullptr, request_.get(), FcTrue, nullptr, &result));
}

std::vector<std::size_t> FallbackFonts::covering(char32_t cp) {
  if (!loaded_) load();
  std::vector<std::size_t> found;
  if (!sorted_) return found;
  for (int i = 0; i < sorted_->nfont; ++i) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(sorted_->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, cp))
      found.push_back(static_cast<std::size_t>(i));
  }
  return found;
}

FontFile FallbackFonts::file(std::size_t position) const {
  if (!sorted_ || position >= static_cast<std::size_t>(sorted_->nfont)) return {};
  // Render preparation applies the configuration's per-face edits (synthetic bold among them).
  FcPatternPtr prepared(FcFontRenderPrepare(nullptr, request_.get(), sorted_->fonts[position]));
  return prepared ? FileOf(*prepared) : FileOf(*sorted_->fonts[position]);
}

namespace {

// The desktop's faces: the sans face by its installed path when the request is for it (sans_face.h),
// otherwise fontconfig's match. The system's configuration, whose start reads every installed font's
// cache and configuration file, is loaded only for another face or for a character the face lacks.
class FontconfigSource final : public FontSource {
 public:
  FontconfigSource(const FontSpec& wanted, int pixelSize) : wanted_(wanted), pixelSize_(pixelSize) {
    if (const auto known = KnownSansFace(wanted)) {
      primary_ = *known;
    } else {
      request_ = RequestPattern(wanted, pixelSize);
      primary_ = MatchFont(*request_);
    }
  }
  FontFile primary() const override { return primary_; }
  std::vector<std::size_t> covering(char32_t cp) override {
    if (!fallbacksTried_) {
      fallbacksTried_ = true;
      // Text is being drawn by now, so a configuration that cannot start leaves the missing-glyph box
      // rather than an error.
      try {
        if (!request_) request_ = RequestPattern(wanted_, pixelSize_);
        fallbacks_.emplace(*request_);
      } catch (const Exception&) {
      }
    }
    return fallbacks_ ? fallbacks_->covering(cp) : std::vector<std::size_t>{};
  }
  FontFile file(std::size_t position) const override {
    return fallbacks_ ? fallbacks_->file(position) : FontFile{};
  }

 private:
  FontSpec wanted_;
  int pixelSize_;
  FcPatternPtr request_;
  FontFile primary_;
  bool fallbacksTried_ = false;
  std::optional<FallbackFonts> fallbacks_;
};

}  // namespace

std::unique_ptr<FontSource> FindFonts(const FontSpec& wanted, int pixelSize) {
  return std::make_unique<FontconfigSource>(wanted, pixelSize);
}

}  // namespace tk
