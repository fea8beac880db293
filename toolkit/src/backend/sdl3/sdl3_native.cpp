// The SDL3 back end's handles for the shared native parts (see sdl3_native.h).
#include "backend/sdl3/sdl3_native.h"

#include "backend/native/x11_present.h"

namespace tk::sdl3 {

NativeWindow NativeWindowOf(SDL_Window* window) {
  NativeWindow out;
  const SDL_PropertiesID props = SDL_GetWindowProperties(window);
  if (props == 0) return out;
  out.xDisplay = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr);
  out.xWindow = static_cast<unsigned long>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
  out.wlDisplay = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_DISPLAY_POINTER, nullptr);
  out.wlSurface = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_SURFACE_POINTER, nullptr);
  return out;
}

namespace {
void Convert(const Pixel* from, int count, void* out, void* surface) {
  const auto* s = static_cast<const SDL_Surface*>(surface);
  SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_XRGB8888, from, count * static_cast<int>(sizeof(Pixel)), s->format,
                    out, s->pitch);
}
}  // namespace

native::PixelTarget TargetOf(SDL_Surface* surface) {
  native::PixelTarget t;
  t.pixels = surface->pixels;
  t.width = surface->w;
  t.height = surface->h;
  t.pitch = surface->pitch;
  t.bytesPerPixel = SDL_BYTESPERPIXEL(surface->format);
  if (surface->format != SDL_PIXELFORMAT_XRGB8888) {
    t.convert = Convert;
    t.context = surface;
  }
  return t;
}

void FocusWindow(SDL_Window* window) {
  const NativeWindow n = NativeWindowOf(window);
  if (n.xDisplay != nullptr && n.xWindow != 0) native::FocusXWindow(n.xDisplay, n.xWindow);
}

}  // namespace tk::sdl3
