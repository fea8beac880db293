// The SDL back end's windows: creation, showing, presenting, capture and the screen.
#include "backend/sdl_common/sdl_backend.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "backend/native/x11_errors.h"
#include "backend/sdl_common/sdl_native.h"
#include "core/error.h"
#include "core/whole_file.h"
#include "ui/reader_model.h"

namespace tk::sdl {

namespace {

bool UseSdlFramebuffer() {
  const char* env = std::getenv("TK_SDL_FRAMEBUFFER");
  return env != nullptr && std::string_view(env) == "1";
}

}  // namespace

SdlBackend::SdlBackend()
    : scale_(native::ChooseScale(std::getenv("TK_SCALE"), version::AskDesktop(session_.x11()))) {
  version::CaptureMouse(false);
  watchWindows(true);
  // Nothing of the bridge is loaded unless a screen reader may listen.
  a11yWake_ = version::RegisterEvent();
  a11yWanted_ = version::RegisterEvent();
  if (a11yWake_ != 0) a11y_ = atspi::Bridge::Open(*this, ExecutableFile().filename().string());
  if (!a11y_) watchForScreenReaders();
}

// Waits, without waking, for a screen reader that starts later: its event then opens the bridge.
void SdlBackend::watchForScreenReaders() {
  if (a11yWake_ == 0 || a11yWanted_ == 0) return;
  readerWatch_ = atspi::ReaderWatch::Start([this] {
    SDL_Event e{};
    e.type = a11yWanted_;
    SDL_PushEvent(&e);
  });
}

// The accessibility bus went away: the program goes on without a screen reader until one comes back.
void SdlBackend::bridgeLost() {
  a11y_.reset();
  watchForScreenReaders();
}

// A screen reader started: the bridge is opened and told of every window as it stands.
void SdlBackend::openBridgeLate() {
  readerWatch_.reset();
  if (!a11y_) a11y_ = atspi::Bridge::Open(*this, ExecutableFile().filename().string());
  if (!a11y_) {
    watchForScreenReaders();
    return;
  }
  for (const auto& [id, w] : windows_) {
    a11y_->windowCreated(id, w.options.title, w.options.modal);
    if (auto it = readerState_.find(id); it != readerState_.end()) a11y_->tell(id, ReaderModel::Standing(it->second));
    if (id == keyboardFocus_) a11y_->windowFocused(id, true);
  }
}

SdlBackend::~SdlBackend() {
  a11y_.reset();  // its watch thread pushes SDL events: stopped while SDL is still up
  readerWatch_.reset();
  watchWindows(false);
  if (systemCapture_) version::CaptureMouse(false);
  windows_.clear();
}

SdlBackend::Window* SdlBackend::find(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

WindowId SdlBackend::createWindow(const WindowOptions& options) {
  const Size size{std::max(1, options.client.width) * scale_, std::max(1, options.client.height) * scale_};
  Point at{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED)};
  if (!options.centred) {
    // WindowOptions places the outer frame; SDL places the client area.
    at = {(options.left + kFrameSide) * scale_, (options.top + kFrameSide + kCaptionHeight) * scale_};
    // The layout's place is scaled with the rest; on a screen too small for that the window moves,
    // while its logical geometry stays as laid out.
    if (const auto usable = version::UsableScreen())
      at = native::FitOnScreen(at, size, *usable, {kFrameSide, kCaptionHeight});
  }
  WindowPtr handle(version::CreateWindow(options.title, at, size, options.resizable, session_.wayland()));
  if (!handle) throw Exception("Cannot open a window: " + std::string(SDL_GetError()));
  SDL_SetWindowMinimumSize(handle.get(), scale_, scale_);
  const ProgramIcon& icon = RegisteredProgramIdentity().icon;
  if (icon.argb != nullptr) version::SetIcon(handle.get(), icon);
  const auto id = static_cast<WindowId>(SDL_GetWindowID(handle.get()));
  Window w;
  w.handle = std::move(handle);
  w.options = options;
  w.logical = options.client;
  const NativeWindow native = version::NativeWindowOf(w.handle.get());
  w.xid = native.xWindow;
  native::WatchXWindow(w.xid);
  // TK_SDL_FRAMEBUFFER=1 keeps SDL's framebuffer (SDL 2's GL one on Wayland), to compare the paths.
  if (!UseSdlFramebuffer()) {
    if (scale_ == 1)
      w.direct = native::X11Presenter::For(native.xDisplay, native.xWindow, options.background);
    if (session_.wayland()) {
      SDL_Window* window = w.handle.get();
      const auto sizes = [window] {
        native::WaylandPresenter::Sizes s;
        SDL_GetWindowSizeInPixels(window, &s.pixels.width, &s.pixels.height);
        SDL_GetWindowSize(window, &s.units.width, &s.units.height);
        return s;
      };
      w.onWayland = native::WaylandPresenter::For(native.wlDisplay, native.wlSurface, sizes,
                                                  options.background, scale_);
    }
  }
  if (session_.wayland() && waylandDisplay_ == nullptr) waylandDisplay_ = native.wlDisplay;
  if (xDisplay_ == nullptr) xDisplay_ = native.xDisplay;
  // Asked now rather than at the first present, so a window system that gives nothing to draw on
  // (Wayland with SDL's framebuffer acceleration turned off) fails here with its reason.
  if (!w.direct && !w.onWayland && SDL_GetWindowSurface(w.handle.get()) == nullptr)
    throw Exception("Cannot draw in a window on " + std::string(SDL_GetCurrentVideoDriver()) + ": " +
                    SDL_GetError());
  windows_.insert_or_assign(id, std::move(w));
  if (a11y_) a11y_->windowCreated(id, options.title, options.modal);
  return id;
}

void SdlBackend::destroyWindow(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (captured_ == id) setCapture(id, false);
  if (a11y_) a11y_->windowDestroyed(id);
  readerState_.erase(id);
  if (keyboardFocus_ == id) keyboardFocus_ = 0;
  const bool modal = it->second.options.modal;
  const WindowId owner = it->second.options.owner;
  native::ForgetXWindow(it->second.xid);
  // An SDL that would wait forever for the server's word on a window another client destroyed already
  // is not asked to destroy it: the program ends as on the display's loss.
  if (it->second.lost && version::WaitsOnLostWindows()) native::EndProgramOnDestroyedWindow();
  windows_.erase(it);
  // Without a window manager X11 drops the keyboard focus with the window that had it; hand it back
  // to the owner so Enter and Escape keep reaching the program after a box closes.
  if (modal) {
    if (Window* o = find(owner)) {
      SDL_RaiseWindow(o->handle.get());
      version::FocusWindow(o->handle.get());
    }
  }
}

void SdlBackend::showWindow(WindowId id) {
  Window* w = find(id);
  if (w == nullptr) return;
  SDL_Window* handle = w->handle.get();
  if (w->options.modal) {
    // Not every video driver knows modality (X11 does); raising below still keeps the box in front
    // when it opens.
    if (Window* o = find(w->options.owner)) version::SetModalFor(handle, o->handle.get());
  }
  SDL_ShowWindow(handle);
  // On Wayland our presenter attaches its last picture once SDL has mapped the window.
  mapped(*w);
  // SDL's framebuffer takes a picture only once the window is shown: the one presented before goes again.
  if (session_.wayland() && !w->onWayland && !version::UpdateWindowSurface(handle))
    throw Exception("Cannot draw in the window: " + std::string(SDL_GetError()));
  SDL_RaiseWindow(handle);
  // A window manager focuses new windows itself; without one (Xvfb) nothing would, and keys and
  // SDL_CaptureMouse, which needs a focused window, would not work.
  version::FocusWindow(handle);
}

void SdlBackend::present(WindowId id, const Surface& client, const Rect& dirty) {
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
  // The window surface has the window's pixels: SDL 2.26 makes it as large as the window's units, SDL
  // 2.30 and later and SDL 3 as large as its pixels on a Wayland output of scale 2.
  Size units;
  SDL_GetWindowSize(handle, &units.width, &units.height);
  const auto blit = [&](const Rect& area) {
    SurfaceLock lock(target);
    return native::BlitToWindow(client, area, scale_, units, TargetOf(target));
  };
  const Size surfaceSize{target->w, target->h};
  if (w->surfaceStale || surfaceSize != w->surfaceSize) {
    w->surfaceStale = false;
    w->surfaceSize = surfaceSize;
    // Until the toolkit catches up with a resize, the part of the window beyond its client surface
    // shows the window's background rather than whatever the new framebuffer holds.
    version::PaintBackground(target, {client.width() * scale_, client.height() * scale_},
                             w->options.background);
    blit(client.bounds());
    SDL_UpdateWindowSurface(handle);
    return;
  }
  const Rect changed = blit(dirty);
  if (!changed.empty()) {
    const SDL_Rect r = ToSdl(changed);
    SDL_UpdateWindowSurfaceRects(handle, &r, 1);
  }
}

Size SdlBackend::screenSize() {
  const auto r = version::UsableScreen();
  if (!r) throw Exception("Cannot read the screen size: " + std::string(SDL_GetError()));
  return {r->width() / scale_, r->height() / scale_};
}

void SdlBackend::setCapture(WindowId id, bool on) {
  if (on) {
    if (find(id) == nullptr) return;
    captured_ = id;
    takeSystemCapture();
  } else if (captured_ == id) {
    if (systemCapture_) version::CaptureMouse(false);
    captured_ = 0;
    systemCapture_ = false;
  }
}

void SdlBackend::tellScreenReaders(WindowId id, const ReaderUpdate& update) {
  // Kept for a screen reader that starts later.
  if (windows_.count(id)) readerState_[id] = update;
  if (a11y_) a11y_->tell(id, update);
}

// The bridge's watch thread found the bus readable: an event of ours ends the wait, and the event
// reader has the bridge serve the bus on this thread.
void SdlBackend::wake() {
  SDL_Event e{};
  e.type = a11yWake_;
  SDL_PushEvent(&e);
}

void SdlBackend::activate(WindowId id, const std::string& control) { presses_.push(id, control); }

Rect SdlBackend::clientOnScreen(WindowId id) {
  Window* w = find(id);
  if (w == nullptr) return {};
  int x = 0, y = 0, width = 0, height = 0;
  // Wayland tells no client where its windows are: 0, 0 there.
  if (!session_.wayland()) SDL_GetWindowPosition(w->handle.get(), &x, &y);
  SDL_GetWindowSizeInPixels(w->handle.get(), &width, &height);
  return MakeRect(x, y, width, height);
}

void SdlBackend::takeSystemCapture() {
  // SDL captures for the window the toolkit's left press came from (under the pointer, with the
  // keyboard focus), but only while one of our windows has the focus. A click on an unfocused window
  // can get here before the window manager's focus change: the capture is retried when the focus
  // arrives. Drivers without capture (the dummy one; Wayland on SDL 3) refuse; the toolkit's routing
  // still holds.
  systemCapture_ = version::CaptureMouse(true);
}

}  // namespace tk::sdl
