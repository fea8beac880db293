// Fonts in the browser build: one face shipped with the page stands for every request (no fontconfig).
#include "text/font_source.h"

#ifndef TK_WEB_FONT
#define TK_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace tk {
namespace {

class BundledFont final : public FontSource {
 public:
  explicit BundledFont(bool bold) : bold_(bold) {}
  FontFile primary() const override { return {TK_WEB_FONT, 0, bold_}; }
  std::vector<std::size_t> covering(char32_t) override { return {}; }
  FontFile file(std::size_t) const override { return {}; }

 private:
  bool bold_;
};

}  // namespace

std::unique_ptr<FontSource> FindFonts(const FontSpec& wanted, int) {
  return std::make_unique<BundledFont>(wanted.bold);
}

}  // namespace tk
