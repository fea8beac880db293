// Fonts for forms, controls and canvases, from the text layer's cache.
#include "ui/font_of.h"

#include <tk/form.h>

namespace tk {

std::shared_ptr<Font> FontOf(const TFont& font) { return Font::get({font.Name, font.Height, font.Bold}); }

std::shared_ptr<Font> FontOf(const TControl& control) {
  return FontOf(control.Form() ? control.Form()->Font : TFont{});
}

TColor TextColorOf(const TControl& control) {
  return control.Form() ? control.Form()->Font.Color : clWindowText;
}

}  // namespace tk
