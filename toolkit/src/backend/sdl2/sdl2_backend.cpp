// The SDL2 back end's windows: creation, showing, presenting, capture and the screen.
#include "backend/sdl2/sdl2_backend.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "backend/native/display_scale.h"
#include "backend/native/x11_errors.h"
#include "backend/native/x11_resources.h"
#include "backend/sdl2/sdl2_native.h"
#include "core/error.h"
#include "core/program_identity.h"
#include "core/whole_file.h"

namespace tk {

namespace sdl {

namespace {

using native::ChooseScale;
using native::FitOnScreen;

class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* s) : surface_(SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0 ? s : nullptr) {}
  ~SurfaceLock() {
    if (surface_ != nullptr) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* surface_;
};

// The shared block copy onto an SDL window surface.
// The window surface has the window's pixels: SDL 2.26 makes it as large as the window's units, SDL 2.30
// and later (and SDL 2's interface on SDL 3) as large as its pixels on a Wayland output of scale 2.
SDL_Rect BlitOnto(const Surface& client, const Rect& area, int scale, SDL_Window* window, SDL_Surface* target) {
  Size units;
  SDL_GetWindowSize(window, &units.width, &units.height);
  SurfaceLock lock(target);
  return ToSdl(native::BlitToWindow(client, area, scale, units, TargetOf(target)));
}

native::DesktopDensity AskDesktop(bool x11) {
  native::DesktopDensity desktop;
  if (x11) desktop.xftDpi = native::XftDpi();
  float diagonal = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0) desktop.screenDpi = diagonal;
  return desktop;
}

bool UseSdlFramebuffer() {
  const char* env = std::getenv("TK_SDL_FRAMEBUFFER");
  return env != nullptr && std::string_view(env) == "1";
}

// The program's icon on the window (_NET_WM_ICON on X11), for task bars and switchers.
void SetProgramIcon(SDL_Window* window) {
  const ProgramIcon& icon = RegisteredProgramIdentity().icon;
  if (icon.argb == nullptr) return;
  // SDL copies the pixels as it sets the icon; the surface only lends them.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.argb), icon.width,
                                                        icon.height, 32, icon.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(window, surface.get());
}

}  // namespace

Sdl2Backend::Sdl2Backend() : scale_(ChooseScale(std::getenv("TK_SCALE"), AskDesktop(session_.x11()))) {
  SDL_CaptureMouse(SDL_FALSE);
  SDL_AddEventWatch(&Sdl2Backend::watchEvents, this);
  // Nothing of the bridge is loaded unless a screen reader may listen.
  a11yWake_ = SDL_RegisterEvents(1);
  if (a11yWake_ != static_cast<Uint32>(-1)) a11y_ = atspi::Bridge::Open(*this, ExecutableFile().filename().string());
}

Sdl2Backend::~Sdl2Backend() {
  a11y_.reset();  // its watch thread pushes SDL events: stopped while SDL is still up
  SDL_DelEventWatch(&Sdl2Backend::watchEvents, this);
  if (systemCapture_) SDL_CaptureMouse(SDL_FALSE);
  windows_.clear();
}

Sdl2Backend::Window* Sdl2Backend::find(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

// Runs while SDL pumps, which is also when it drops a resized window's surface: marking the window
// here means a present that comes before the toolkit has seen the Resized event still draws it all.
//
// On Wayland SDL attaches no buffer as it hides a window and as it shows it again: the presenter learns
// of both here, before anything else can present, so it never attaches to a window SDL has unmapped.
int SDLCALL Sdl2Backend::watchEvents(void* self, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT) return 0;
  Window* w = static_cast<Sdl2Backend*>(self)->find(static_cast<WindowId>(e->window.windowID));
  if (w == nullptr) return 0;
  if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) w->surfaceStale = true;
  if (w->onWayland && (e->window.event == SDL_WINDOWEVENT_SHOWN || e->window.event == SDL_WINDOWEVENT_HIDDEN))
    w->onWayland->setShown(e->window.event == SDL_WINDOWEVENT_SHOWN);
  return 0;
}

WindowId Sdl2Backend::createWindow(const WindowOptions& options) {
  const Size size{std::max(1, options.client.width) * scale_, std::max(1, options.client.height) * scale_};
  Point at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
  if (!options.centred) {
    // WindowOptions places the outer frame; SDL places the client area.
    at = {(options.left + kFrameSide) * scale_, (options.top + kFrameSide + kCaptionHeight) * scale_};
    // The layout's place is scaled with the rest; on a screen too small for that the window moves,
    // while its logical geometry stays as laid out.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 || SDL_GetDisplayBounds(0, &usable) == 0)
      at = FitOnScreen(at, size, MakeRect(usable.x, usable.y, usable.w, usable.h),
                       {kFrameSide, kCaptionHeight});
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // On a Wayland output of scale N, SDL then gives the window a buffer N times as large and its GL
  // framebuffer fills it with each of our pixels as an N x N block (nearest-pixel stretching), where
  // the compositor would otherwise enlarge a small buffer by its own filtering. Sizes and pointer
  // positions stay in the output's logical units, so our own factor (TK_SCALE) applies on top.
  if (session_.wayland()) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  WindowPtr handle(SDL_CreateWindow(options.title.c_str(), at.x, at.y, size.width, size.height, flags));
  if (!handle) throw Exception("Cannot open a window: " + std::string(SDL_GetError()));
  SDL_SetWindowMinimumSize(handle.get(), scale_, scale_);
  SetProgramIcon(handle.get());
  const auto id = static_cast<WindowId>(SDL_GetWindowID(handle.get()));
  Window w;
  w.handle = std::move(handle);
  w.options = options;
  w.logical = options.client;
  const NativeWindow native = NativeWindowOf(w.handle.get());
  w.xid = native.xWindow;
  native::WatchXWindow(w.xid);
  // TK_SDL_FRAMEBUFFER=1 keeps SDL's framebuffer (its GL one on Wayland), to compare the paths.
  if (!UseSdlFramebuffer()) {
    if (scale_ == 1) w.direct = native::X11Presenter::For(native.xDisplay, native.xWindow, options.background);
    if (session_.wayland()) {
      SDL_Window* window = w.handle.get();
      const auto sizes = [window] {
        native::WaylandPresenter::Sizes s;
        SDL_GetWindowSizeInPixels(window, &s.pixels.width, &s.pixels.height);
        SDL_GetWindowSize(window, &s.units.width, &s.units.height);
        return s;
      };
      w.onWayland =
          native::WaylandPresenter::For(native.wlDisplay, native.wlSurface, sizes, options.background, scale_);
    }
  }
  if (session_.wayland() && waylandDisplay_ == nullptr) waylandDisplay_ = native.wlDisplay;
  // Asked now rather than at the first present, so a window system that gives nothing to draw on
  // (Wayland with SDL's framebuffer acceleration turned off) fails here with its reason.
  if (!w.direct && !w.onWayland && SDL_GetWindowSurface(w.handle.get()) == nullptr)
    throw Exception("Cannot draw in a window on " + std::string(SDL_GetCurrentVideoDriver()) + ": " +
                    SDL_GetError());
  windows_.insert_or_assign(id, std::move(w));
  if (a11y_) a11y_->windowCreated(id, options.title, options.modal);
  return id;
}

void Sdl2Backend::destroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (captured_ == id) setCapture(id, false);
  if (a11y_) a11y_->windowDestroyed(id);
  const bool modal = it->second.options.modal;
  const WindowId owner = it->second.options.owner;
  native::ForgetXWindow(it->second.xid);
  // SDL 2's interface on SDL 3 (sdl2-compat) waits forever for the server's word on a window it
  // destroys that another client destroyed already: the program ends as on the display's loss.
  if (it->second.lost && OnSdl3()) native::EndProgramOnDestroyedWindow();
  windows_.erase(it);
  // Without a window manager X11 drops the keyboard focus with the window that had it; hand it back
  // to the owner so Enter and Escape keep reaching the program after a box closes.
  if (modal) {
    if (Window* o = find(owner)) {
      SDL_RaiseWindow(o->handle.get());
      SDL_SetWindowInputFocus(o->handle.get());
    }
  }
}

void Sdl2Backend::showWindow(WindowId id) {
  Window* w = find(id);
  if (w == nullptr) return;
  SDL_Window* handle = w->handle.get();
  if (w->options.modal) {
    // Only some video drivers know modality (X11 does); failing elsewhere is fine, raising below still
    // keeps the box in front when it opens.
    if (Window* o = find(w->options.owner)) SDL_SetWindowModalFor(handle, o->handle.get());
  }
  // On Wayland our presenter attaches its last picture as SDL reports the window shown (watchEvents).
  SDL_ShowWindow(handle);
  // SDL's GL framebuffer takes a picture only once the window is shown: the one presented before goes again.
  if (session_.wayland() && !w->onWayland && SDL_UpdateWindowSurface(handle) != 0)
    throw Exception("Cannot draw in the window: " + std::string(SDL_GetError()));
  SDL_RaiseWindow(handle);
  // A window manager focuses new windows itself; without one (Xvfb) nothing would, and keys and
  // SDL_CaptureMouse, which needs a focused window, would not work.
  SDL_SetWindowInputFocus(handle);
}

void Sdl2Backend::present(WindowId id, const Surface& client, const Rect& dirty) {
  Window* w = find(id);
  if (w == nullptr) return;
  if (w->direct) {
    w->direct->put(client, dirty);
    return;
  }
  if (w->onWayland) {
    w->onWayland->put(client, dirty);
    return;
  }
  SDL_Window* handle = w->handle.get();
  SDL_Surface* target = SDL_GetWindowSurface(handle);
  // Skipping the frame would leave the window showing something else with no word why.
  if (target == nullptr) throw Exception("Cannot draw in the window: " + std::string(SDL_GetError()));

  const Size surfaceSize{target->w, target->h};
  if (w->surfaceStale || surfaceSize != w->surfaceSize) {
    w->surfaceStale = false;
    w->surfaceSize = surfaceSize;
    // Until the toolkit catches up with a resize, the part of the window beyond its client surface
    // shows the window's background rather than whatever the new framebuffer holds.
    const SDL_Rect spare[] = {
        {client.width() * scale_, 0, target->w, target->h},
        {0, client.height() * scale_, target->w, target->h},
    };
    const Pixel p = w->options.background;
    const Uint32 face = SDL_MapRGB(target->format, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    for (const SDL_Rect& r : spare)
      if (r.x < target->w && r.y < target->h) SDL_FillRect(target, &r, face);
    BlitOnto(client, client.bounds(), scale_, handle, target);
    SDL_UpdateWindowSurface(handle);
    return;
  }
  const SDL_Rect changed = BlitOnto(client, dirty, scale_, handle, target);
  if (changed.w > 0 && changed.h > 0) SDL_UpdateWindowSurfaceRects(handle, &changed, 1);
}

Size Sdl2Backend::screenSize() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0)
    throw Exception("Cannot read the screen size: " + std::string(SDL_GetError()));
  return {r.w / scale_, r.h / scale_};
}

void Sdl2Backend::setCapture(WindowId id, bool on) {
  if (on) {
    if (find(id) == nullptr) return;
    captured_ = id;
    takeSystemCapture();
  } else if (captured_ == id) {
    if (systemCapture_) SDL_CaptureMouse(SDL_FALSE);
    captured_ = 0;
    systemCapture_ = false;
  }
}

void Sdl2Backend::describe(WindowId id, const std::vector<AccessiblePart>& parts) {
  if (a11y_) a11y_->describe(id, parts);
}

void Sdl2Backend::announce(WindowId id, const std::string& text) {
  if (a11y_) a11y_->announce(id, text);
}

// The bridge's watch thread found the bus readable: an event of ours ends the wait, and the event
// reader has the bridge serve the bus on this thread.
void Sdl2Backend::wake() {
  SDL_Event e{};
  e.type = a11yWake_;
  SDL_PushEvent(&e);
}

void Sdl2Backend::activate(WindowId id, const std::string& control) { presses_.push(id, control); }

Rect Sdl2Backend::clientOnScreen(WindowId id) {
  Window* w = find(id);
  if (w == nullptr) return {};
  int x = 0, y = 0, width = 0, height = 0;
  // Wayland tells no client where its windows are: 0, 0 there.
  if (!session_.wayland()) SDL_GetWindowPosition(w->handle.get(), &x, &y);
  SDL_GetWindowSizeInPixels(w->handle.get(), &width, &height);
  return MakeRect(x, y, width, height);
}

void Sdl2Backend::takeSystemCapture() {
  // SDL captures for the window under the pointer, which is the one the toolkit's left press came
  // from, but only while one of our windows has the keyboard focus. A click on an unfocused window
  // can get here before the window manager's focus change: the capture is retried when the focus
  // arrives. Drivers without capture (the dummy one) always refuse; the toolkit's routing still holds.
  systemCapture_ = SDL_CaptureMouse(SDL_TRUE) == 0;
}

}  // namespace sdl
}  // namespace tk
