// What an X11 desktop says about itself through the X resource database.
#pragma once
#include <optional>

namespace tk::native {

// Xft.dpi from the RESOURCE_MANAGER property of the root window (what `xrdb` and the desktop's
// settings daemon set) of the X display DISPLAY names, when it answers and the resource is there. Only
// for a program on X11: the caller asks only then.
std::optional<float> XftDpi();

}  // namespace tk::native
