// SDL 2's handles for the shared native parts (see backend/sdl_common/sdl_native.h).
#include <SDL_syswm.h>

#include "backend/sdl_common/sdl_native.h"

namespace tk::sdl {

namespace version {

NativeWindow NativeWindowOf(SDL_Window* window) {
  NativeWindow out;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return out;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    out.xDisplay = info.info.x11.display;
    out.xWindow = info.info.x11.window;
  }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    out.wlDisplay = info.info.wl.display;
    out.wlSurface = info.info.wl.surface;
  }
#endif
  return out;
}

bool LockSurface(SDL_Surface* surface) { return SDL_LockSurface(surface) == 0; }

int BytesPerPixel(const SDL_Surface* surface) { return surface->format->BytesPerPixel; }

bool HoldsOurPixels(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_XRGB8888;
}

void ConvertPixels(const Pixel* from, int count, void* out, void* surface) {
  const auto* s = static_cast<const SDL_Surface*>(surface);
  SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_XRGB8888, from, count * static_cast<int>(sizeof(Pixel)),
                    s->format->format, out, s->pitch);
}

}  // namespace version

}  // namespace tk::sdl
