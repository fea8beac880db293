// Reading Xft.dpi over a short-lived connection of our own (SDL does not hand out its display before
// a window exists, and the scale is needed to make the first one).
#include "backend/native/x11_resources.h"

#include "backend/native/display_scale.h"

#ifdef TK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tk::native {

std::optional<float> XftDpi() {
#ifdef TK_HAVE_X11
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  // Xlib reads the root window's RESOURCE_MANAGER as it opens the display.
  const char* resources = XResourceManagerString(display);
  const std::optional<float> dpi = resources != nullptr ? ParseXftDpi(resources) : std::nullopt;
  XCloseDisplay(display);
  return dpi;
#else
  return std::nullopt;
#endif
}

}  // namespace tk::native
