// Turning SDL 3's events into the toolkit's: logical coordinates, shift bits, and only what it uses.
#include "backend/sdl3/sdl3_events.h"

#include <cmath>

#include "backend/native/display_scale.h"
#include "backend/native/wayland_present.h"
#include "backend/native/window_table.h"
#include "backend/native/x11_errors.h"
#include "backend/sdl3/sdl3_backend.h"
#include "backend/sdl_keys.h"

namespace tk::sdl3 {

namespace {

using native::EndProgramIfCompositorLost;
using native::FloorDiv;
using sdlkeys::KeyOf;

std::optional<MouseButton> ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return std::nullopt;  // side buttons: the programs have no use for them
  }
}

// The pixel a position in SDL's units lies in.
int Floor(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

EventReader::EventReader(Sdl3Backend& windows) : backend_(windows) {
  // A drop arrives as files or text between a begin and a complete.
  for (Uint32 type : {SDL_EVENT_DROP_BEGIN, SDL_EVENT_DROP_FILE, SDL_EVENT_DROP_TEXT, SDL_EVENT_DROP_COMPLETE})
    SDL_SetEventEnabled(type, true);
}

Point EventReader::logical(float x, float y) const {
  return {FloorDiv(Floor(x), backend_.scale_), FloorDiv(Floor(y), backend_.scale_)};
}

unsigned EventReader::shiftBits(SDL_Keymod mods) const {
  unsigned bits = 0;
  if (mods & SDL_KMOD_SHIFT) bits |= kShift;
  if (mods & SDL_KMOD_ALT) bits |= kAlt;
  if (mods & SDL_KMOD_CTRL) bits |= kCtrl;
  if (held_ & SDL_BUTTON_LMASK) bits |= kLeftHeld;
  if (held_ & SDL_BUTTON_RMASK) bits |= kRightHeld;
  if (held_ & SDL_BUTTON_MMASK) bits |= kMiddleHeld;
  return bits;
}

std::optional<Event> EventReader::wait() {
  SDL_Event e;
  while (!gone_) {
    if (auto lost = lostWindow()) return lost;
    if (auto pressed = activation()) return pressed;
    // The screen readers' bus is watched while SDL sleeps: readable, it ends the wait (translate).
    if (backend_.a11y_) backend_.a11y_->beforeWait();
    // SDL_WaitEvent sleeps in the display connection's poll(); it fails only when SDL cannot wait.
    const bool got = SDL_WaitEvent(&e);
    // Once the compositor has gone SDL's Wayland driver sends one SDL_EVENT_QUIT and fails from then
    // on: the loss is ours to notice.
    EndProgramIfCompositorLost(backend_.waylandDisplay_);
    if (!got) return std::nullopt;
    if (auto out = translate(e)) return out;
  }
  return std::nullopt;
}

std::optional<Event> EventReader::poll() {
  SDL_Event e;
  while (!gone_) {
    if (auto lost = lostWindow()) return lost;
    if (auto pressed = activation()) return pressed;
    // SDL 3 ends each round of polling at a mark it queues as it pumps: an event queued after that
    // mark (pushed since) is read by the next round, started here once.
    bool got = SDL_PollEvent(&e);
    if (!got && SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST)) got = SDL_PollEvent(&e);
    EndProgramIfCompositorLost(backend_.waylandDisplay_);
    if (!got) break;
    if (auto out = translate(e)) return out;
  }
  return std::nullopt;
}

std::optional<Event> EventReader::lostWindow() { return native::TakeLostWindow(backend_.windows_); }

// A screen reader's press, for a window still open.
std::optional<Event> EventReader::activation() { return backend_.presses_.take(backend_.windows_); }

std::optional<Event> EventReader::translate(const SDL_Event& e) {
  if (backend_.a11y_ && e.type == backend_.a11yWake_) {
    backend_.a11y_->dispatch();  // its presses come out of activation()
    return std::nullopt;
  }
  Event out;
  bool press = false;
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION: {
      // The motion's own button mask is the truth; it also heals a release we never saw.
      held_ = e.motion.state;
      out.type = Event::Type::MouseMove;
      out.window = static_cast<WindowId>(e.motion.windowID);
      const Point at = logical(e.motion.x, e.motion.y);
      out.x = at.x;
      out.y = at.y;
      out.shift = shiftBits(SDL_GetModState());
      break;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
      const auto button = ButtonOf(e.button.button);
      if (!button) return std::nullopt;
      press = e.button.down;
      // A press counts itself as held and a release does not, as the handlers expect.
      if (press) {
        held_ |= SDL_BUTTON_MASK(e.button.button);
      } else {
        held_ &= ~SDL_BUTTON_MASK(e.button.button);
      }
      out.type = press ? Event::Type::MouseDown : Event::Type::MouseUp;
      out.window = static_cast<WindowId>(e.button.windowID);
      const Point at = logical(e.button.x, e.button.y);
      out.x = at.x;
      out.y = at.y;
      out.button = *button;
      out.shift = shiftBits(SDL_GetModState());
      // Only the second press marks a double click; its release is an ordinary one.
      if (press && e.button.clicks >= 2) out.shift |= kDouble;
      break;
    }
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
      out.type = e.key.down ? Event::Type::KeyDown : Event::Type::KeyUp;
      out.window = static_cast<WindowId>(e.key.windowID);
      out.key = KeyOf(e.key.key);
      out.shift = shiftBits(e.key.mod);
      break;
    case SDL_EVENT_DROP_BEGIN:
    case SDL_EVENT_DROP_FILE:
    case SDL_EVENT_DROP_TEXT:
    case SDL_EVENT_DROP_COMPLETE:
      return translateDrop(e.drop);
    case SDL_EVENT_QUIT:
      // With a window open this is only news that windows are closing, and each gets its own
      // CloseRequest; with none, the window system has gone.
      if (backend_.windows_.empty()) gone_ = true;
      return std::nullopt;
    default:
      if (e.type >= SDL_EVENT_WINDOW_FIRST && e.type <= SDL_EVENT_WINDOW_LAST) return translateWindowEvent(e.window);
      return std::nullopt;
  }
  const bool mouse = e.type == SDL_EVENT_MOUSE_MOTION || e.type == SDL_EVENT_MOUSE_BUTTON_DOWN ||
                     e.type == SDL_EVENT_MOUSE_BUTTON_UP;
  if (mouse && (out.window == 0 || isClampedMove(e))) return placeWindowless(out, press);
  // Reports for a window already destroyed (still queued when it went) have nowhere to go.
  if (backend_.find(out.window) == nullptr) return std::nullopt;
  return out;
}

// Without a system capture SDL clamps a move that leaves a window to the window's edge and follows
// it with the window's LEAVE at once. That is a position the pointer never had. Clamping only ever
// yields edge points, so only a move to the edge is checked.
bool EventReader::isClampedMove(const SDL_Event& e) {
  // SDL's Wayland driver holds its own capture while a button is down (the compositor's implicit
  // grab) and otherwise only hears of positions over the window: it never clamps.
  if (e.type != SDL_EVENT_MOUSE_MOTION || backend_.systemCapture_ || backend_.session_.wayland()) return false;
  const auto id = static_cast<WindowId>(e.motion.windowID);
  const Sdl3Backend::Window* w = backend_.find(id);
  if (w == nullptr) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(w->handle.get(), &width, &height);
  const Point at{Floor(e.motion.x), Floor(e.motion.y)};
  const bool edge = at.x <= 0 || at.y <= 0 || at.x >= width - 1 || at.y >= height - 1;
  if (!edge) {
    clampedWindow_ = 0;
    return false;
  }
  if (clampedWindow_ == id && clampedAt_ == at) return true;
  SDL_Event queued[8];
  const int n = SDL_PeepEvents(queued, 8, SDL_PEEKEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST);
  for (int i = 0; i < n; ++i) {
    const SDL_Event& q = queued[i];
    if (q.type == SDL_EVENT_MOUSE_MOTION && q.motion.windowID == e.motion.windowID &&
        Floor(q.motion.x) == at.x && Floor(q.motion.y) == at.y)
      continue;
    if (q.type != SDL_EVENT_WINDOW_MOUSE_LEAVE || q.window.windowID != e.motion.windowID) break;
    clampedWindow_ = id;
    clampedAt_ = at;
    return true;
  }
  clampedWindow_ = 0;
  return false;
}

// A mouse report SDL could not place: a clamped move as above, or one with no window at all. While
// the toolkit holds a capture it goes to the capturing window, at the pointer's position as SDL reads
// it now, or the capturing control would wait for its release forever. Without a capture a press may
// still be one on a window of ours that SDL reported with no window and its last position, before the
// move that took the pointer there (X11 after a drag released outside): it goes where the server said
// the press was, or else where that move, already queued, says the pointer is.
// Anything else is over no window of ours and goes nowhere.
std::optional<Event> EventReader::placeWindowless(Event e, bool press) {
  if (Sdl3Backend::Window* w = backend_.find(backend_.captured_)) {
    float x = 0, y = 0;
    int left = 0, top = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(w->handle.get(), &left, &top);
    e.window = backend_.captured_;
    const Point at = logical(x - static_cast<float>(left), y - static_cast<float>(top));
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  if (!press || e.window != 0) return std::nullopt;
  // On X11 the server said where the press was.
  if (const auto x = native::TakeXPress(static_cast<int>(e.button == MouseButton::Left     ? SDL_BUTTON_LEFT
                                                          : e.button == MouseButton::Right ? SDL_BUTTON_RIGHT
                                                                                           : SDL_BUTTON_MIDDLE))) {
    for (const auto& [id, w] : backend_.windows_) {
      if (w.xid == 0 || w.xid != x->window) continue;
      e.window = id;
      e.x = FloorDiv(x->x, backend_.scale_);
      e.y = FloorDiv(x->y, backend_.scale_);
      return e;
    }
  }
  SDL_Event queued[8];
  const int n = SDL_PeepEvents(queued, 8, SDL_PEEKEVENT, SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_MOTION);
  for (int i = 0; i < n; ++i) {
    const SDL_MouseMotionEvent& m = queued[i].motion;
    if (m.windowID == 0 || backend_.find(static_cast<WindowId>(m.windowID)) == nullptr) continue;
    e.window = static_cast<WindowId>(m.windowID);
    const Point at = logical(m.x, m.y);
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  return std::nullopt;
}

// The files (or text) of one drop become one Drop event for the window they were dropped on, sent
// when SDL says the drop is complete.
std::optional<Event> EventReader::translateDrop(const SDL_DropEvent& e) {
  const auto window = static_cast<WindowId>(e.windowID);
  if (e.type == SDL_EVENT_DROP_FILE || e.type == SDL_EVENT_DROP_TEXT) {
    // SDL 3 keeps the text; it is valid until the next event is read.
    const std::string item = e.data ? e.data : "";
    if (!drop_ || drop_->window != window) {
      drop_ = Event{};
      drop_->type = Event::Type::Drop;
      drop_->window = window;
    }
    if (e.type == SDL_EVENT_DROP_TEXT) drop_->droppedText = true;
    drop_->dropped.push_back(item);
    return std::nullopt;
  }
  if (e.type == SDL_EVENT_DROP_BEGIN) {
    drop_.reset();
    return std::nullopt;
  }
  // Complete: nothing collected (a drop SDL could not read) sends nothing.
  std::optional<Event> out = std::move(drop_);
  drop_.reset();
  if (!out || backend_.find(out->window) == nullptr) return std::nullopt;
  return out;
}

std::optional<Event> EventReader::translateWindowEvent(const SDL_WindowEvent& e) {
  Sdl3Backend::Window* w = backend_.find(static_cast<WindowId>(e.windowID));
  if (w == nullptr) return std::nullopt;
  // Each window event SDL's Wayland driver sends comes from a configure (focus, size, state), after
  // which SDL has acknowledged it and libdecor has redrawn its decorations: none of that shows until
  // the window's surface is committed.
  if (w->onWayland) w->onWayland->commitState();
  Event out;
  out.window = static_cast<WindowId>(e.windowID);
  switch (e.type) {
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
      out.type = Event::Type::CloseRequest;
      return out;
    case SDL_EVENT_WINDOW_RESIZED: {
      const Size logical{FloorDiv(e.data1, backend_.scale_), FloorDiv(e.data2, backend_.scale_)};
      // A window manager's configure that moves without resizing, or a resize within one scaled
      // pixel, changes nothing the toolkit lays out.
      if (logical == w->logical) return std::nullopt;
      w->logical = logical;
      out.type = Event::Type::Resized;
      out.width = logical.width;
      out.height = logical.height;
      return out;
    }
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
      // A new output scale (the output's own, or another output's as the window moves there) changes
      // only the window's pixels, which must then be filled anew; a resize says so with its own event.
      if (w->onWayland && !w->onWayland->outgrown()) return std::nullopt;
      out.type = Event::Type::Expose;
      return out;
    case SDL_EVENT_WINDOW_EXPOSED:
      out.type = Event::Type::Expose;
      return out;
    case SDL_EVENT_WINDOW_SHOWN:
      // Shown again after a hide, the window has no buffer until we attach one: a whole new picture,
      // as the one attached before may still be the compositor's.
      if (!w->onWayland) return std::nullopt;
      backend_.mapped(*w);
      out.type = Event::Type::Expose;
      return out;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
      if (backend_.captured_ != 0 && !backend_.systemCapture_) backend_.takeSystemCapture();
      if (backend_.a11y_) backend_.a11y_->windowFocused(out.window, true);
      return std::nullopt;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      if (backend_.a11y_) backend_.a11y_->windowFocused(out.window, false);
      out.type = Event::Type::FocusLost;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace tk::sdl3
