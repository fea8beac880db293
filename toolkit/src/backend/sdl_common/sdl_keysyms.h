// A key as screen readers take it from the bridge (X keysyms, the keyboard's own key codes, X modifier
// bits), made from SDL's key code and modifiers: both SDL back ends pass their keys on this way.
#pragma once
#include "backend/atspi/atspi_bridge.h"
#include "backend/sdl_common/sdl_include.h"

namespace tk::sdl {

// `xDisplay` (an X Display, or null off X11) gives the key's hardware code; `time` is in milliseconds.
atspi::KeyReport KeyReportOf(SDL_Keycode sym, unsigned mods, bool down, void* xDisplay, unsigned time);

}  // namespace tk::sdl
