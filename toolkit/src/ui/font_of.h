// The text layer's font for a font as forms and canvases describe it, and a control's text look.
#pragma once
#include <tk/control.h>
#include <tk/drawing.h>

#include <memory>

#include "text/font.h"

namespace tk {

std::shared_ptr<Font> FontOf(const TFont& font);
// A control's font and text colour are its form's; a control on no form has the defaults.
std::shared_ptr<Font> FontOf(const TControl& control);
TColor TextColorOf(const TControl& control);

}  // namespace tk
