// What an X11 desktop says about itself through the X resource database.
#pragma once
#include <optional>

namespace tk::sdl {

// Xft.dpi from the RESOURCE_MANAGER property of the root window (what `xrdb` and the desktop's
// settings daemon set), when SDL's video driver is X11 and the resource is there.
std::optional<float> XftDpi();

}  // namespace tk::sdl
