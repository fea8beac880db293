// Turning SDL's events into the toolkit's: logical coordinates, shift bits, and only what it uses.
#include "backend/sdl_common/sdl_events.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "backend/native/display_scale.h"
#include "backend/native/wayland_present.h"
#include "backend/native/window_table.h"
#include "backend/native/x11_errors.h"
#include "backend/sdl_common/sdl_backend.h"
#include "backend/sdl_common/sdl_keysyms.h"
#include "backend/sdl_keys.h"

namespace tk::sdl {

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

// The pixel a position in SDL's units lies in: SDL 2 gives whole numbers, SDL 3 floats.
template <class Coord>
int PixelOf(Coord v) {
  if constexpr (std::is_floating_point_v<Coord>) {
    return static_cast<int>(std::floor(v));
  } else {
    return v;
  }
}

// The start of a report of `kind` for the window an event of SDL's `type` names.
Report Begin(Uint32 type, Report::Kind kind, Uint32 window) {
  Report r;
  r.type = type;
  r.kind = kind;
  r.window = static_cast<WindowId>(window);
  return r;
}

// Up to `max` of the events SDL has queued, read and left in the queue: all of them, or only moves.
std::vector<Report> Queued(int max, bool moves) {
  const auto [first, last] = version::EventTypes(moves);
  std::vector<SDL_Event> queued(static_cast<std::size_t>(max));
  const int n = SDL_PeepEvents(queued.data(), max, SDL_PEEKEVENT, first, last);
  std::vector<Report> out;
  for (int i = 0; i < n; ++i) out.push_back(version::Read(queued[static_cast<std::size_t>(i)]));
  return out;
}

// Where the pointer is now, from a window's top-left corner, in the window's units.
Point PointerInWindow(SDL_Window* window) {
  decltype(SDL_MouseMotionEvent{}.x) x = 0, y = 0;  // SDL's own kind of position
  int left = 0, top = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(window, &left, &top);
  return {PixelOf(x - static_cast<decltype(x)>(left)), PixelOf(y - static_cast<decltype(y)>(top))};
}

}  // namespace

Report ReadMove(const SDL_MouseMotionEvent& e) {
  Report r = Begin(e.type, Report::Kind::MouseMove, e.windowID);
  r.at = {PixelOf(e.x), PixelOf(e.y)};
  r.buttons = e.state;
  return r;
}

Report ReadButton(const SDL_MouseButtonEvent& e, bool down) {
  Report r = Begin(e.type, Report::Kind::MouseButton, e.windowID);
  r.at = {PixelOf(e.x), PixelOf(e.y)};
  r.button = e.button;
  r.buttons = Uint32{SDL_BUTTON_LMASK} << (e.button - SDL_BUTTON_LEFT);  // its own bit in SDL's mask
  r.clicks = e.clicks;
  r.down = down;
  return r;
}

Report ReadKey(const SDL_KeyboardEvent& e, bool down, SDL_Keycode sym, unsigned mods) {
  Report r = Begin(e.type, Report::Kind::Key, e.windowID);
  r.down = down;
  r.sym = sym;
  r.mods = mods;
  return r;
}

Report ReadWindow(const SDL_WindowEvent& e, Report::Change change) {
  Report r = Begin(e.type, Report::Kind::Window, e.windowID);
  r.change = change;
  r.width = e.data1;
  r.height = e.data2;
  return r;
}

Report ReadDrop(const SDL_DropEvent& e, Report::Kind kind, const char* item) {
  Report r = Begin(e.type, kind, e.windowID);
  if (item != nullptr) r.item = item;
  return r;
}

EventReader::EventReader(SdlBackend& windows) : backend_(windows) { version::EnableDropEvents(); }

Point EventReader::logical(Point units) const {
  return {FloorDiv(units.x, backend_.scale_), FloorDiv(units.y, backend_.scale_)};
}

unsigned EventReader::shiftBits(unsigned mods) const {
  const version::ModifierBits keys = version::Modifiers();
  unsigned bits = 0;
  if (mods & keys.shift) bits |= kShift;
  if (mods & keys.alt) bits |= kAlt;
  if (mods & keys.ctrl) bits |= kCtrl;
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
    // SDL sleeps in the display connection's poll(); it fails only when SDL cannot wait.
    const bool got = version::WaitEvent(e);
    // Once the compositor has gone SDL's Wayland driver sends one quit event and then fails at once
    // from every wait: the loss is ours to notice.
    EndProgramIfCompositorLost(backend_.waylandDisplay_);
    if (!got) return std::nullopt;
    if (auto out = translate(version::Take(e))) return out;
  }
  return std::nullopt;
}

std::optional<Event> EventReader::poll() {
  SDL_Event e;
  while (!gone_) {
    if (auto lost = lostWindow()) return lost;
    if (auto pressed = activation()) return pressed;
    const bool got = version::PollEvent(e);
    EndProgramIfCompositorLost(backend_.waylandDisplay_);
    if (!got) break;
    if (auto out = translate(version::Take(e))) return out;
  }
  return std::nullopt;
}

std::optional<Event> EventReader::lostWindow() { return native::TakeLostWindow(backend_.windows_); }

// A screen reader's press, for a window still open.
std::optional<Event> EventReader::activation() { return backend_.presses_.take(backend_.windows_); }

std::optional<Event> EventReader::translate(const Report& e) {
  if (e.type == backend_.a11yWanted_ && backend_.a11yWanted_ != 0) {
    backend_.openBridgeLate();
    return std::nullopt;
  }
  if (backend_.a11y_ && e.type == backend_.a11yWake_) {
    backend_.a11y_->dispatch();  // its presses come out of activation()
    if (backend_.a11y_->lost()) backend_.bridgeLost();
    return std::nullopt;
  }
  Event out;
  switch (e.kind) {
    case Report::Kind::MouseMove: {
      // The motion's own button mask is the truth; it also heals a release we never saw.
      held_ = e.buttons;
      out.type = Event::Type::MouseMove;
      out.window = e.window;
      const Point at = logical(e.at);
      out.x = at.x;
      out.y = at.y;
      out.shift = shiftBits(SDL_GetModState());
      break;
    }
    case Report::Kind::MouseButton: {
      const auto button = ButtonOf(e.button);
      if (!button) return std::nullopt;
      // A press counts itself as held and a release does not, as the handlers expect.
      if (e.down) {
        held_ |= e.buttons;
      } else {
        held_ &= ~e.buttons;
      }
      out.type = e.down ? Event::Type::MouseDown : Event::Type::MouseUp;
      out.window = e.window;
      const Point at = logical(e.at);
      out.x = at.x;
      out.y = at.y;
      out.button = *button;
      out.shift = shiftBits(SDL_GetModState());
      // Only the second press marks a double click; its release is an ordinary one.
      if (e.down && e.clicks >= 2) out.shift |= kDouble;
      break;
    }
    case Report::Kind::Key:
      // Screen readers hear every key first, and may take it for themselves.
      if (backend_.a11y_ && backend_.a11y_->key(KeyReportOf(e.sym, e.mods, e.down, backend_.xDisplay_,
                                                            static_cast<unsigned>(SDL_GetTicks()))))
        return std::nullopt;
      out.type = e.down ? Event::Type::KeyDown : Event::Type::KeyUp;
      out.window = e.window;
      out.key = KeyOf(e.sym);
      out.shift = shiftBits(e.mods);
      break;
    case Report::Kind::Window:
      return translateWindowEvent(e);
    case Report::Kind::DropBegin:
    case Report::Kind::DropFile:
    case Report::Kind::DropText:
    case Report::Kind::DropComplete:
      return translateDrop(e);
    case Report::Kind::XWindowDestroyed:
      native::NoteXWindowDestroyed(e.xWindow);
      return std::nullopt;
    case Report::Kind::Quit:
      // With a window open this is only news that windows are closing, and each gets its own
      // CloseRequest; with none, the window system has gone.
      if (backend_.windows_.empty()) gone_ = true;
      return std::nullopt;
    default:
      return std::nullopt;
  }
  const bool mouse = e.kind == Report::Kind::MouseMove || e.kind == Report::Kind::MouseButton;
  if (mouse && (out.window == 0 || isClampedMove(e)))
    return placeWindowless(out, e.kind == Report::Kind::MouseButton && e.down);
  // Reports for a window already destroyed (still queued when it went) have nowhere to go.
  if (backend_.find(out.window) == nullptr) return std::nullopt;
  return out;
}

// Without a system capture SDL clamps a move that leaves a window to the window's edge and follows
// it with the window's LEAVE at once; after a release outside on X11 SDL 2 also re-enters the window
// at that same clamped point before leaving again, a LEAVE that may not have been read yet. Those are
// positions the pointer never had. Clamping only ever yields edge points, so only a move to the edge
// is checked. (SDL's global pointer position would be the direct test, but on X11 it is cached and
// can be stale.)
bool EventReader::isClampedMove(const Report& e) {
  // SDL's Wayland driver holds its own capture while a button is down (the compositor's implicit
  // grab) and otherwise only hears of positions over the window: it never clamps.
  if (e.kind != Report::Kind::MouseMove || backend_.systemCapture_ || backend_.session_.wayland())
    return false;
  const SdlBackend::Window* w = backend_.find(e.window);
  if (w == nullptr) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(w->handle.get(), &width, &height);
  const Point at = e.at;
  const bool edge = at.x <= 0 || at.y <= 0 || at.x >= width - 1 || at.y >= height - 1;
  if (!edge) {
    clampedWindow_ = 0;
    return false;
  }
  if (clampedWindow_ == e.window && clampedAt_ == at) return true;
  for (const Report& q : Queued(8, false)) {
    if (q.kind == Report::Kind::MouseMove && q.window == e.window && q.at == at) continue;
    if (q.kind != Report::Kind::Window || q.change != Report::Change::PointerLeft || q.window != e.window)
      break;
    clampedWindow_ = e.window;
    clampedAt_ = at;
    return true;
  }
  clampedWindow_ = 0;
  return false;
}

// A mouse report SDL could not place: a clamped move as above, or one with no window at all, which
// is what X11's release outside every window becomes once SDL has seen the pointer leave. While the
// toolkit holds a capture it goes to the capturing window, at the pointer's position as SDL reads it
// now, or the capturing control would wait for its release forever. Without a capture a press may
// still be one on a window of ours that SDL reported with no window and its last position, before the
// move that took the pointer there (X11 after a drag released outside, on SDL 3 and on SDL 2's
// interface over it, sdl2-compat): it goes where the server said the press was, or else where that
// move, already queued, says the pointer is. Anything else is over no window of ours and goes nowhere.
std::optional<Event> EventReader::placeWindowless(Event e, bool press) {
  if (SdlBackend::Window* w = backend_.find(backend_.captured_)) {
    e.window = backend_.captured_;
    const Point at = logical(PointerInWindow(w->handle.get()));
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  if (!press || e.window != 0) return std::nullopt;
  // On X11 the server said where the press was (as SDL 3 passes the X events on).
  if (const auto x =
          native::TakeXPress(static_cast<int>(e.button == MouseButton::Left    ? SDL_BUTTON_LEFT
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
  for (const Report& m : Queued(8, true)) {
    if (m.window == 0 || backend_.find(m.window) == nullptr) continue;
    e.window = m.window;
    const Point at = logical(m.at);
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  return std::nullopt;
}

// The files (or text) of one drop become one Drop event for the window they were dropped on, sent
// when SDL says the drop is complete.
std::optional<Event> EventReader::translateDrop(const Report& e) {
  if (e.kind == Report::Kind::DropFile || e.kind == Report::Kind::DropText) {
    if (!drop_ || drop_->window != e.window) {
      drop_ = Event{};
      drop_->type = Event::Type::Drop;
      drop_->window = e.window;
    }
    if (e.kind == Report::Kind::DropText) drop_->droppedText = true;
    drop_->dropped.push_back(e.item);
    return std::nullopt;
  }
  if (e.kind == Report::Kind::DropBegin) {
    drop_.reset();
    return std::nullopt;
  }
  // Complete: nothing collected (a drop SDL could not read) sends nothing.
  std::optional<Event> out = std::move(drop_);
  drop_.reset();
  if (!out || backend_.find(out->window) == nullptr) return std::nullopt;
  return out;
}

std::optional<Event> EventReader::translateWindowEvent(const Report& e) {
  SdlBackend::Window* w = backend_.find(e.window);
  if (w == nullptr) return std::nullopt;
  // Each window event SDL's Wayland driver sends comes from a configure (focus, size, state), after
  // which SDL has acknowledged it and libdecor has redrawn its decorations: none of that shows until
  // the window's surface is committed.
  if (w->onWayland) w->onWayland->commitState();
  Event out;
  out.window = e.window;
  switch (e.change) {
    case Report::Change::Close:
      out.type = Event::Type::CloseRequest;
      return out;
    case Report::Change::Resized: {
      const Size logical{FloorDiv(e.width, backend_.scale_), FloorDiv(e.height, backend_.scale_)};
      // A window manager's configure that moves without resizing, or a resize within one scaled
      // pixel, changes nothing the toolkit lays out. A new output scale that SDL 2 tells of this way
      // changes only the window's pixels, which our Wayland buffers must then fill anew.
      if (logical == w->logical) {
        if (!e.pixelsToo || !w->onWayland || !w->onWayland->outgrown()) return std::nullopt;
        out.type = Event::Type::Expose;
        return out;
      }
      w->logical = logical;
      out.type = Event::Type::Resized;
      out.width = logical.width;
      out.height = logical.height;
      return out;
    }
    case Report::Change::PixelsChanged:
    case Report::Change::ScaleChanged:
      // A new output scale (the output's own, or another output's as the window moves there) changes
      // only the window's pixels, which must then be filled anew; a resize says so with its own event.
      if (w->onWayland && !w->onWayland->outgrown()) return std::nullopt;
      out.type = Event::Type::Expose;
      return out;
    case Report::Change::Exposed:
      out.type = Event::Type::Expose;
      return out;
    case Report::Change::Shown:
      // Shown again after a hide, the window has no buffer until we attach one: a whole new picture,
      // as the one attached before may still be the compositor's.
      if (!w->onWayland) return std::nullopt;
      backend_.mapped(*w);
      out.type = Event::Type::Expose;
      return out;
    case Report::Change::FocusGained:
      if (backend_.captured_ != 0 && !backend_.systemCapture_) backend_.takeSystemCapture();
      backend_.keyboardFocus_ = out.window;
      if (backend_.a11y_) backend_.a11y_->windowFocused(out.window, true);
      return std::nullopt;
    case Report::Change::FocusLost:
      if (backend_.keyboardFocus_ == out.window) backend_.keyboardFocus_ = 0;
      if (backend_.a11y_) backend_.a11y_->windowFocused(out.window, false);
      out.type = Event::Type::FocusLost;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace tk::sdl
