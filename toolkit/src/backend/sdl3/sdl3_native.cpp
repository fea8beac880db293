// SDL 3's handles for the shared native parts (see backend/sdl_common/sdl_native.h): the X11 and
// Wayland handles are the window's properties.
#include "backend/sdl_common/sdl_native.h"

namespace tk::sdl {

namespace version {

NativeWindow NativeWindowOf(SDL_Window* window) {
  NativeWindow out;
  const SDL_PropertiesID props = SDL_GetWindowProperties(window);
  if (props == 0) return out;
  out.xDisplay = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
  out.xWindow =
      static_cast<unsigned long>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
  out.wlDisplay = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_DISPLAY_POINTER, nullptr);
  out.wlSurface = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_SURFACE_POINTER, nullptr);
  return out;
}

bool LockSurface(SDL_Surface* surface) { return SDL_LockSurface(surface); }

int BytesPerPixel(const SDL_Surface* surface) { return SDL_BYTESPERPIXEL(surface->format); }

bool HoldsOurPixels(const SDL_Surface* surface) { return surface->format == SDL_PIXELFORMAT_XRGB8888; }

void ConvertPixels(const Pixel* from, int count, void* out, void* surface) {
  const auto* s = static_cast<const SDL_Surface*>(surface);
  SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_XRGB8888, from, count * static_cast<int>(sizeof(Pixel)),
                    s->format, out, s->pitch);
}

}  // namespace version

}  // namespace tk::sdl
