// The SDL2 back end's handles for the shared native parts (see sdl2_native.h).
#include "backend/sdl2/sdl2_native.h"

#include <SDL_syswm.h>

#include <cstring>

#include "backend/native/x11_errors.h"

namespace tk::sdl {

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

void ReceiveXEvents() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

unsigned long DestroyedXWindow(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TK_HAVE_X11)
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr || e.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  return native::DestroyedXWindow(&e.syswm.msg->msg.x11.event);
#else
  (void)e;
  return 0;
#endif
}

namespace {
void Convert(const Pixel* from, int count, void* out, void* surface) {
  const auto* s = static_cast<const SDL_Surface*>(surface);
  SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_XRGB8888, from, count * static_cast<int>(sizeof(Pixel)),
                    s->format->format, out, s->pitch);
}
}  // namespace

native::PixelTarget TargetOf(SDL_Surface* surface) {
  native::PixelTarget t;
  t.pixels = surface->pixels;
  t.width = surface->w;
  t.height = surface->h;
  t.pitch = surface->pitch;
  t.bytesPerPixel = surface->format->BytesPerPixel;
  if (surface->format->format != SDL_PIXELFORMAT_XRGB8888) {
    t.convert = Convert;
    t.context = surface;
  }
  return t;
}

bool OnSdl3() {
  SDL_version linked;
  SDL_GetVersion(&linked);
  return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 32, 50);
}

}  // namespace tk::sdl
