// The text layer's font for a font as forms, controls and canvases describe it (a TFont: its Name,
// Height and Bold). A template, so that this header needs nothing of the facade's drawing names.
#pragma once
#include <memory>

#include "text/font.h"

namespace tk {

template <class FontDescription>
std::shared_ptr<Font> FontOf(const FontDescription& font) {
  return Font::get({font.Name, font.Height, font.Bold});
}

}  // namespace tk
