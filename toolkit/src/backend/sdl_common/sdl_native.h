// What the SDL back end hands the shared native parts (backend/native): the X11 and Wayland handles
// behind an SDL window and SDL surfaces as pixel targets. Each SDL finds the handles and reads its
// surfaces' formats its own way, in sdl2/sdl2_native.cpp or sdl3/sdl3_native.cpp.
#pragma once
#include "backend/native/pixel_blit.h"
#include "backend/sdl_common/sdl_include.h"

namespace tk::sdl {

// The window system's handles behind an SDL window: the X display and window on X11, the wl_display
// and wl_surface on Wayland; null (0) where they do not apply.
struct NativeWindow {
  void* xDisplay = nullptr;
  unsigned long xWindow = 0;
  void* wlDisplay = nullptr;
  void* wlSurface = nullptr;
};

namespace version {

NativeWindow NativeWindowOf(SDL_Window* window);

// SDL_LockSurface, true when it succeeded.
bool LockSurface(SDL_Surface* surface);
// A surface's bytes per pixel, and whether its pixels are ours (0x00RRGGBB, SDL_PIXELFORMAT_XRGB8888).
int BytesPerPixel(const SDL_Surface* surface);
bool HoldsOurPixels(const SDL_Surface* surface);
// Writes `count` of our pixels at `out` in the format of `surface` (an SDL_Surface): a PixelTarget's convert.
void ConvertPixels(const Pixel* from, int count, void* out, void* surface);

}  // namespace version

// An SDL surface's pixels as a target of the shared blits, converted to its format where it is not ours.
// The surface must be locked (when it needs locking) while the target is drawn into.
native::PixelTarget TargetOf(SDL_Surface* surface);

// Holds a surface locked, when it needs locking, for its lifetime.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* s) : surface_(SDL_MUSTLOCK(s) && version::LockSurface(s) ? s : nullptr) {}
  ~SurfaceLock() {
    if (surface_ != nullptr) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* surface_;
};

inline SDL_Rect ToSdl(const Rect& r) { return {r.left, r.top, r.width(), r.height()}; }

}  // namespace tk::sdl
