// What the SDL back end's windows take of SDL 3's own (see backend/sdl_common/sdl_backend.h).
#include <algorithm>

#include "backend/native/x11_present.h"
#include "backend/native/x11_resources.h"
#include "backend/sdl_common/sdl_backend.h"
#include "backend/sdl_common/sdl_native.h"

namespace tk::sdl {

const char* SdlBackend::name() const { return "sdl3"; }

// Device pixels per logical pixel: our own factor, and on Wayland the output's on top of it.
int SdlBackend::pixelScale() {
  if (!session_.wayland() || windows_.empty()) return scale_;
  const float density = SDL_GetWindowPixelDensity(windows_.begin()->second.handle.get());
  return std::max(1, static_cast<int>(density + 0.5f)) * scale_;
}

// Runs while SDL pumps, which is also when it drops a resized window's surface: marking the window
// here means a present that comes before the toolkit has seen the Resized event still draws it all.
// SDL tells of a new output scale with SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED.
//
// On Wayland SDL attaches no buffer as it hides a window: the presenter learns of it here, before
// anything else can present, so it never attaches to a window SDL has unmapped. Shown again, the window
// is SDL's anew and takes a buffer only once the compositor has configured it (mapped).
void SdlBackend::watchWindows(bool on) {
  const SDL_EventFilter watch = [](void* self, SDL_Event* e) -> bool {
    if (e->type < SDL_EVENT_WINDOW_FIRST || e->type > SDL_EVENT_WINDOW_LAST) return true;
    Window* w = static_cast<SdlBackend*>(self)->find(static_cast<WindowId>(e->window.windowID));
    if (w == nullptr) return true;
    if (e->type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED || e->type == SDL_EVENT_WINDOW_RESIZED)
      w->surfaceStale = true;
    if (w->onWayland && e->type == SDL_EVENT_WINDOW_HIDDEN && w->waylandShown) {
      w->waylandShown = false;
      w->onWayland->setShown(false);
    }
    return true;
  };
  if (on) {
    SDL_AddEventWatch(watch, this);
  } else {
    SDL_RemoveEventWatch(watch, this);
  }
}

// SDL 3 reports a Wayland window shown as it asks the compositor to map it, before the compositor's
// first configure, and a buffer attached before that is a protocol error: SDL is let finish the
// mapping first, then our last picture goes to the window.
void SdlBackend::mapped(Window& w) {
  if (!w.onWayland || w.waylandShown) return;
  SDL_SyncWindow(w.handle.get());
  w.waylandShown = true;
  w.onWayland->setShown(true);
}

namespace version {

native::DesktopDensity AskDesktop(bool x11) {
  native::DesktopDensity desktop;
  if (x11) desktop.xftDpi = native::XftDpi();
  return desktop;
}

bool CaptureMouse(bool on) { return SDL_CaptureMouse(on); }

Uint32 RegisterEvent() { return SDL_RegisterEvents(1); }

std::optional<Rect> UsableScreen() {
  SDL_Rect r{};
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  if (display != 0 && (SDL_GetDisplayUsableBounds(display, &r) || SDL_GetDisplayBounds(display, &r)))
    return MakeRect(r.x, r.y, r.w, r.h);
  return std::nullopt;
}

SDL_Window* CreateWindow(const std::string& title, Point at, Size size, bool resizable, bool highDensity) {
  const SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title.c_str());
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, at.x);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, at.y);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, size.width);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, size.height);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIDDEN_BOOLEAN, true);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_RESIZABLE_BOOLEAN, resizable);
  // On Wayland the window keeps its size in the output's logical units at every output scale and its
  // buffers have the output's pixels: each logical pixel a whole block at a whole scale, a block of
  // one or two pixels each way at a fractional one (see native/wayland_present.h), never the
  // compositor's blur of a small buffer. X11 has no such density; there sizes are pixels.
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIGH_PIXEL_DENSITY_BOOLEAN, highDensity);
  SDL_Window* window = SDL_CreateWindowWithProperties(props);
  SDL_DestroyProperties(props);
  return window;
}

void SetIcon(SDL_Window* window, const ProgramIcon& icon) {
  // SDL copies the pixels as it sets the icon; the surface only lends them.
  SDL_Surface* surface = SDL_CreateSurfaceFrom(icon.width, icon.height, SDL_PIXELFORMAT_ARGB8888,
                                               const_cast<std::uint32_t*>(icon.argb), icon.width * 4);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_DestroySurface(surface);
}

// A box is its owner's child and modal to it: kept above it, and the owner takes no input while it is open.
void SetModalFor(SDL_Window* box, SDL_Window* owner) {
  if (SDL_SetWindowParent(box, owner)) SDL_SetWindowModal(box, true);
}

// A window manager focuses new windows itself; without one (Xvfb) SDL 3's raise asks for the focus of
// a window manager that is not there, so on X11 the focus is set directly.
void FocusWindow(SDL_Window* window) {
  const NativeWindow n = NativeWindowOf(window);
  if (n.xDisplay != nullptr && n.xWindow != 0) native::FocusXWindow(n.xDisplay, n.xWindow);
}

bool UpdateWindowSurface(SDL_Window* window) { return SDL_UpdateWindowSurface(window); }

// All of it: the picture then goes over it.
void PaintBackground(SDL_Surface* target, Size, Pixel background) {
  const Pixel p = background;
  SDL_FillSurfaceRect(target, nullptr,
                      SDL_MapSurfaceRGB(target, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
}

bool WaitsOnLostWindows() { return false; }

}  // namespace version

}  // namespace tk::sdl
