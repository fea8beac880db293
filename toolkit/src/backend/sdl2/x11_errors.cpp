// The X11 error filter for SDL's stale wake-up events (see x11_errors.h).
#include "backend/sdl2/x11_errors.h"

#ifdef TK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace tk::sdl {

#ifdef TK_HAVE_X11
namespace {

bool installed = false;
XErrorHandler replaced = nullptr;

int FilterStaleWakeUps(Display* display, XErrorEvent* error) {
  // The toolkit sends no X events itself, and SDL sends them only to its own windows and the root, which
  // never goes away: a BadWindow here is a wake-up that reached a window already destroyed.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return replaced ? replaced(display, error) : 0;
}

}  // namespace

void IgnoreStaleWakeUps() {
  if (installed) return;
  replaced = XSetErrorHandler(FilterStaleWakeUps);
  installed = true;
}

void RestoreDefaultXErrors() {
  if (!installed) return;
  XSetErrorHandler(replaced);
  installed = false;
}
#else
void IgnoreStaleWakeUps() {}
void RestoreDefaultXErrors() {}
#endif

}  // namespace tk::sdl
