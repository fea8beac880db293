// The text layer's font for a font as forms and canvases describe it.
#pragma once
#include <memory>
#include <tk/drawing.h>

#include "text/font.h"

namespace tk {
std::shared_ptr<Font> FontOf(const TFont& font);
}
