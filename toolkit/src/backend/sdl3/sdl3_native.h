// What the SDL3 back end hands the shared native parts (backend/native): the X11 and Wayland handles
// behind an SDL window (its properties), SDL surfaces as pixel targets, and the focus on X11.
#pragma once
#include <SDL3/SDL.h>

#include "backend/native/pixel_blit.h"

namespace tk::sdl3 {

// The window system's handles behind an SDL window: the X display and window on X11, the wl_display
// and wl_surface on Wayland; null (0) where they do not apply.
struct NativeWindow {
  void* xDisplay = nullptr;
  unsigned long xWindow = 0;
  void* wlDisplay = nullptr;
  void* wlSurface = nullptr;
};
NativeWindow NativeWindowOf(SDL_Window* window);

// An SDL surface's pixels as a target of the shared blits, converted to its format where it is not ours.
native::PixelTarget TargetOf(SDL_Surface* surface);

class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* s) : surface_(SDL_MUSTLOCK(s) && SDL_LockSurface(s) ? s : nullptr) {}
  ~SurfaceLock() {
    if (surface_ != nullptr) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* surface_;
};

// Gives a shown window the keyboard focus. A window manager focuses new windows itself; without one
// (Xvfb) SDL 3's raise asks for the focus of a window manager that is not there, so on X11 the focus
// is set directly.
void FocusWindow(SDL_Window* window);

}  // namespace tk::sdl3
