// The SDL3 back end's windows: creation, showing, presenting, capture and the screen.
#include "backend/sdl3/sdl3_backend.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/native/display_scale.h"
#include "backend/native/pixel_blit.h"
#include "backend/native/x11_errors.h"
#include "backend/native/x11_resources.h"
#include "backend/sdl3/sdl3_native.h"
#include "core/whole_file.h"
#include "core/error.h"
#include "core/program_identity.h"

namespace tk::sdl3 {

namespace {

bool UseSdlFramebuffer() {
  const char* env = std::getenv("TK_SDL_FRAMEBUFFER");
  return env != nullptr && std::string_view(env) == "1";
}

// The program's icon on the window (_NET_WM_ICON on X11), for task bars and switchers.
void SetProgramIcon(SDL_Window* window) {
  const ProgramIcon& icon = RegisteredProgramIdentity().icon;
  if (icon.argb == nullptr) return;
  // SDL copies the pixels as it sets the icon; the surface only lends them.
  SDL_Surface* surface = SDL_CreateSurfaceFrom(icon.width, icon.height, SDL_PIXELFORMAT_ARGB8888,
                                               const_cast<std::uint32_t*>(icon.argb), icon.width * 4);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_DestroySurface(surface);
}

// The screen less panels where the window system says, else the whole screen.
std::optional<SDL_Rect> UsableScreen() {
  SDL_Rect r{};
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  if (display != 0 && (SDL_GetDisplayUsableBounds(display, &r) || SDL_GetDisplayBounds(display, &r))) return r;
  return std::nullopt;
}

}  // namespace

Sdl3Backend::Sdl3Backend() {
  native::DesktopDensity desktop;
  if (session_.x11()) desktop.xftDpi = native::XftDpi();
  scale_ = native::ChooseScale(std::getenv("TK_SCALE"), desktop);
  SDL_CaptureMouse(false);
  SDL_AddEventWatch(&Sdl3Backend::watchEvents, this);
  // Nothing of the bridge is loaded unless a screen reader may listen.
  a11yWake_ = SDL_RegisterEvents(1);
  if (a11yWake_ != 0) a11y_ = atspi::Bridge::Open(*this, ExecutableFile().filename().string());
}

Sdl3Backend::~Sdl3Backend() {
  a11y_.reset();  // its watch thread pushes SDL events: stopped while SDL is still up
  SDL_RemoveEventWatch(&Sdl3Backend::watchEvents, this);
  if (systemCapture_) SDL_CaptureMouse(false);
  windows_.clear();
}

Sdl3Backend::Window* Sdl3Backend::find(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

// Runs while SDL pumps, which is also when it drops a resized window's surface: marking the window
// here means a present that comes before the toolkit has seen the Resized event still draws it all.
//
// On Wayland SDL attaches no buffer as it hides a window: the presenter learns of it here, before
// anything else can present, so it never attaches to a window SDL has unmapped. Shown again, the window
// is SDL's anew and takes a buffer only once the compositor has configured it (Sdl3Backend::mapped).
bool SDLCALL Sdl3Backend::watchEvents(void* self, SDL_Event* e) {
  if (e->type < SDL_EVENT_WINDOW_FIRST || e->type > SDL_EVENT_WINDOW_LAST) return true;
  Window* w = static_cast<Sdl3Backend*>(self)->find(static_cast<WindowId>(e->window.windowID));
  if (w == nullptr) return true;
  if (e->type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED || e->type == SDL_EVENT_WINDOW_RESIZED) w->surfaceStale = true;
  if (w->onWayland && e->type == SDL_EVENT_WINDOW_HIDDEN && w->waylandShown) {
    w->waylandShown = false;
    w->onWayland->setShown(false);
  }
  return true;
}

// SDL 3 reports a Wayland window shown as it asks the compositor to map it, before the compositor's
// first configure, and a buffer attached before that is a protocol error: SDL is let finish the
// mapping first, then our last picture goes to the window.
void Sdl3Backend::mapped(Window& w) {
  if (!w.onWayland || w.waylandShown) return;
  SDL_SyncWindow(w.handle.get());
  w.waylandShown = true;
  w.onWayland->setShown(true);
}

WindowId Sdl3Backend::createWindow(const WindowOptions& options) {
  const Size size{std::max(1, options.client.width) * scale_, std::max(1, options.client.height) * scale_};
  Point at{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED)};
  if (!options.centred) {
    // WindowOptions places the outer frame; SDL places the client area.
    at = {(options.left + kFrameSide) * scale_, (options.top + kFrameSide + kCaptionHeight) * scale_};
    // The layout's place is scaled with the rest; on a screen too small for that the window moves,
    // while its logical geometry stays as laid out.
    if (const auto usable = UsableScreen())
      at = native::FitOnScreen(at, size, MakeRect(usable->x, usable->y, usable->w, usable->h),
                               {kFrameSide, kCaptionHeight});
  }
  const SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, options.title.c_str());
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, at.x);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, at.y);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, size.width);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, size.height);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIDDEN_BOOLEAN, true);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_RESIZABLE_BOOLEAN, options.resizable);
  // On Wayland the window keeps its size in the output's logical units at every output scale and its
  // buffers have the output's pixels: each logical pixel a whole block at a whole scale, a block of
  // one or two pixels each way at a fractional one (see native/wayland_present.h), never the
  // compositor's blur of a small buffer. X11 has no such density; there sizes are pixels.
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIGH_PIXEL_DENSITY_BOOLEAN, session_.wayland());
  WindowPtr handle(SDL_CreateWindowWithProperties(props));
  SDL_DestroyProperties(props);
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
  // TK_SDL_FRAMEBUFFER=1 keeps SDL's framebuffer, to compare the paths.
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
  // fails here with its reason.
  if (!w.direct && !w.onWayland && SDL_GetWindowSurface(w.handle.get()) == nullptr)
    throw Exception("Cannot draw in a window on " + std::string(SDL_GetCurrentVideoDriver()) + ": " +
                    SDL_GetError());
  windows_.insert_or_assign(id, std::move(w));
  if (a11y_) a11y_->windowCreated(id, options.title, options.modal);
  return id;
}

void Sdl3Backend::destroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (captured_ == id) setCapture(id, false);
  if (a11y_) a11y_->windowDestroyed(id);
  const bool modal = it->second.options.modal;
  const WindowId owner = it->second.options.owner;
  native::ForgetXWindow(it->second.xid);
  windows_.erase(it);
  // Without a window manager X11 drops the keyboard focus with the window that had it; hand it back
  // to the owner so Enter and Escape keep reaching the program after a box closes.
  if (modal) {
    if (Window* o = find(owner)) {
      SDL_RaiseWindow(o->handle.get());
      FocusWindow(o->handle.get());
    }
  }
}

void Sdl3Backend::showWindow(WindowId id) {
  Window* w = find(id);
  if (w == nullptr) return;
  SDL_Window* handle = w->handle.get();
  if (w->options.modal) {
    // A box is its owner's child and modal to it: kept above it, and the owner takes no input while
    // it is open. Not every video driver knows modality; raising below still keeps the box in front.
    if (Window* o = find(w->options.owner)) {
      if (SDL_SetWindowParent(handle, o->handle.get())) SDL_SetWindowModal(handle, true);
    }
  }
  SDL_ShowWindow(handle);
  // On Wayland our presenter attaches its last picture once SDL has mapped the window.
  mapped(*w);
  // SDL's framebuffer takes a picture only once the window is shown: the one presented before goes again.
  if (session_.wayland() && !w->onWayland && !SDL_UpdateWindowSurface(handle))
    throw Exception("Cannot draw in the window: " + std::string(SDL_GetError()));
  SDL_RaiseWindow(handle);
  // A window manager focuses new windows itself; without one (Xvfb) nothing would, and keys and
  // SDL_CaptureMouse, which needs a focused window, would not work.
  FocusWindow(handle);
}

void Sdl3Backend::present(WindowId id, const Surface& client, const Rect& dirty) {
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
  Size units;
  SDL_GetWindowSize(handle, &units.width, &units.height);
  const Size surfaceSize{target->w, target->h};
  // The window surface has the window's pixels: on Wayland at a scale above 1 more than its units.
  const auto blit = [&](const Rect& area) {
    SurfaceLock lock(target);
    return native::BlitToWindow(client, area, scale_, units, TargetOf(target));
  };
  if (w->surfaceStale || surfaceSize != w->surfaceSize) {
    w->surfaceStale = false;
    w->surfaceSize = surfaceSize;
    // Until the toolkit catches up with a resize, the part of the window beyond its client surface
    // shows the window's background rather than whatever the new framebuffer holds.
    const Pixel p = w->options.background;
    SDL_FillSurfaceRect(target, nullptr, SDL_MapSurfaceRGB(target, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    blit(client.bounds());
    SDL_UpdateWindowSurface(handle);
    return;
  }
  const Rect changed = blit(dirty);
  if (!changed.empty()) {
    const SDL_Rect r{changed.left, changed.top, changed.width(), changed.height()};
    SDL_UpdateWindowSurfaceRects(handle, &r, 1);
  }
}

Size Sdl3Backend::screenSize() {
  const auto r = UsableScreen();
  if (!r) throw Exception("Cannot read the screen size: " + std::string(SDL_GetError()));
  return {r->w / scale_, r->h / scale_};
}

void Sdl3Backend::describe(WindowId id, const std::vector<AccessiblePart>& parts) {
  if (a11y_) a11y_->describe(id, parts);
}

void Sdl3Backend::announce(WindowId id, const std::string& text) {
  if (a11y_) a11y_->announce(id, text);
}

// The bridge's watch thread found the bus readable: an event of ours ends the wait, and the event
// reader has the bridge serve the bus on this thread.
void Sdl3Backend::wake() {
  SDL_Event e{};
  e.type = a11yWake_;
  SDL_PushEvent(&e);
}

void Sdl3Backend::activate(WindowId id, const std::string& control) { presses_.push(id, control); }

Rect Sdl3Backend::clientOnScreen(WindowId id) {
  Window* w = find(id);
  if (w == nullptr) return {};
  int x = 0, y = 0, width = 0, height = 0;
  // Wayland tells no client where its windows are: 0, 0 there.
  if (!session_.wayland()) SDL_GetWindowPosition(w->handle.get(), &x, &y);
  SDL_GetWindowSizeInPixels(w->handle.get(), &width, &height);
  return MakeRect(x, y, width, height);
}

// Device pixels per logical pixel: our own factor, and on Wayland the output's on top of it.
int Sdl3Backend::pixelScale() {
  if (!session_.wayland() || windows_.empty()) return scale_;
  const float density = SDL_GetWindowPixelDensity(windows_.begin()->second.handle.get());
  return std::max(1, static_cast<int>(density + 0.5f)) * scale_;
}

void Sdl3Backend::setCapture(WindowId id, bool on) {
  if (on) {
    if (find(id) == nullptr) return;
    captured_ = id;
    takeSystemCapture();
  } else if (captured_ == id) {
    if (systemCapture_) SDL_CaptureMouse(false);
    captured_ = 0;
    systemCapture_ = false;
  }
}

void Sdl3Backend::takeSystemCapture() {
  // SDL captures for the window with the keyboard focus, which is the one the toolkit's left press came
  // from. A click on an unfocused window can get here before the window manager's focus change: the
  // capture is retried when the focus arrives. Drivers without capture (the dummy one, Wayland)
  // refuse; the toolkit's routing still holds.
  systemCapture_ = SDL_CaptureMouse(true);
}

}  // namespace tk::sdl3
