// SDL surfaces as pixel targets of the shared blits (see sdl_native.h).
#include "backend/sdl_common/sdl_native.h"

namespace tk::sdl {

native::PixelTarget TargetOf(SDL_Surface* surface) {
  native::PixelTarget t;
  t.pixels = surface->pixels;
  t.width = surface->w;
  t.height = surface->h;
  t.pitch = surface->pitch;
  t.bytesPerPixel = version::BytesPerPixel(surface);
  if (!version::HoldsOurPixels(surface)) {
    t.convert = version::ConvertPixels;
    t.context = surface;
  }
  return t;
}

}  // namespace tk::sdl
