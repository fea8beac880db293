// What the SDL2 back end hands the shared native parts (backend/native): the X11 and Wayland handles
// behind an SDL window, SDL 2's way of passing on X events, and SDL surfaces as pixel targets.
#pragma once
#include <SDL.h>

#include "backend/native/pixel_blit.h"

namespace tk::sdl {

// The window system's handles behind an SDL window: the X display and window on X11, the wl_display
// and wl_surface on Wayland; null (0) where they do not apply.
struct NativeWindow {
  void* xDisplay = nullptr;
  unsigned long xWindow = 0;
  void* wlDisplay = nullptr;
  void* wlSurface = nullptr;
};
NativeWindow NativeWindowOf(SDL_Window* window);

// Asks SDL to pass on the X events it reads (as SDL_SYSWMEVENT), when its video driver is X11.
void ReceiveXEvents();
// The window an SDL_SYSWMEVENT reports destroyed, or 0 for any other event.
unsigned long DestroyedXWindow(const SDL_Event& e);

// An SDL surface's pixels as a target of the shared blits, converted to its format where it is not ours.
// The surface must be locked (when it needs locking) while the target is drawn into.
native::PixelTarget TargetOf(SDL_Surface* surface);
inline SDL_Rect ToSdl(const Rect& r) { return {r.left, r.top, r.width(), r.height()}; }

// Whether the SDL 2 library loaded is sdl2-compat, SDL 2's interface on SDL 3 (2.32.50 and later).
bool OnSdl3();

}  // namespace tk::sdl
