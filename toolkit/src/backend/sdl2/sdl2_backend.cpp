// What the SDL back end's windows take of SDL 2's own (see backend/sdl_common/sdl_backend.h).
#include "backend/native/x11_resources.h"
#include "backend/sdl_common/sdl_backend.h"

namespace tk::sdl {

namespace {

// Whether the SDL 2 library loaded is sdl2-compat, SDL 2's interface on SDL 3 (2.32.50 and later).
bool OnSdl3() {
  SDL_version linked;
  SDL_GetVersion(&linked);
  return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 32, 50);
}

}  // namespace

const char* SdlBackend::name() const { return "sdl2"; }

// Physical pixels per logical pixel, each way.
int SdlBackend::pixelScale() { return scale_; }

// Runs while SDL pumps, which is also when it drops a resized window's surface: marking the window
// here means a present that comes before the toolkit has seen the Resized event still draws it all.
//
// On Wayland SDL attaches no buffer as it hides a window and as it shows it again: the presenter learns
// of both here, before anything else can present, so it never attaches to a window SDL has unmapped.
void SdlBackend::watchWindows(bool on) {
  const SDL_EventFilter watch = [](void* self, SDL_Event* e) -> int {
    if (e->type != SDL_WINDOWEVENT) return 0;
    Window* w = static_cast<SdlBackend*>(self)->find(static_cast<WindowId>(e->window.windowID));
    if (w == nullptr) return 0;
    if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) w->surfaceStale = true;
    if (w->onWayland &&
        (e->window.event == SDL_WINDOWEVENT_SHOWN || e->window.event == SDL_WINDOWEVENT_HIDDEN))
      w->onWayland->setShown(e->window.event == SDL_WINDOWEVENT_SHOWN);
    return 0;
  };
  if (on) {
    SDL_AddEventWatch(watch, this);
  } else {
    SDL_DelEventWatch(watch, this);
  }
}

// SDL 2 reports a window shown once the compositor has mapped it, and the presenter heard of it then,
// as SDL pumped (watchWindows).
void SdlBackend::mapped(Window&) {}

namespace version {

native::DesktopDensity AskDesktop(bool x11) {
  native::DesktopDensity desktop;
  if (x11) desktop.xftDpi = native::XftDpi();
  float diagonal = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0) desktop.screenDpi = diagonal;
  return desktop;
}

bool CaptureMouse(bool on) { return SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE) == 0; }

Uint32 RegisterEvent() {
  const Uint32 type = SDL_RegisterEvents(1);
  return type == static_cast<Uint32>(-1) ? 0 : type;
}

std::optional<Rect> UsableScreen() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) == 0 || SDL_GetDisplayBounds(0, &r) == 0)
    return MakeRect(r.x, r.y, r.w, r.h);
  return std::nullopt;
}

SDL_Window* CreateWindow(const std::string& title, Point at, Size size, bool resizable, bool highDensity) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  // On a Wayland output of scale N, SDL then gives the window a buffer N times as large and its GL
  // framebuffer fills it with each of our pixels as an N x N block (nearest-pixel stretching), where
  // the compositor would otherwise enlarge a small buffer by its own filtering. Sizes and pointer
  // positions stay in the output's logical units, so our own factor (TK_SCALE) applies on top.
  if (highDensity) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  return SDL_CreateWindow(title.c_str(), at.x, at.y, size.width, size.height, flags);
}

void SetIcon(SDL_Window* window, const ProgramIcon& icon) {
  // SDL copies the pixels as it sets the icon; the surface only lends them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.argb), icon.width, icon.height, 32,
                                         icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

void SetModalFor(SDL_Window* box, SDL_Window* owner) { SDL_SetWindowModalFor(box, owner); }

void FocusWindow(SDL_Window* window) { SDL_SetWindowInputFocus(window); }

bool UpdateWindowSurface(SDL_Window* window) { return SDL_UpdateWindowSurface(window) == 0; }

// Only what lies right of and below the picture.
void PaintBackground(SDL_Surface* target, Size covered, Pixel background) {
  const SDL_Rect spare[] = {
      {covered.width, 0, target->w, target->h},
      {0, covered.height, target->w, target->h},
  };
  const Pixel p = background;
  const Uint32 face = SDL_MapRGB(target->format, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  for (const SDL_Rect& r : spare)
    if (r.x < target->w && r.y < target->h) SDL_FillRect(target, &r, face);
}

// SDL 2's interface on SDL 3 (sdl2-compat) does; SDL 2 itself does not.
bool WaitsOnLostWindows() { return OnSdl3(); }

}  // namespace version

}  // namespace tk::sdl
