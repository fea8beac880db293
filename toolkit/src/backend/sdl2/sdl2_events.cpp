// Turning SDL's events into the toolkit's: logical coordinates, shift bits, and only what it uses.
#include "backend/sdl2/sdl2_events.h"

#include "backend/native/display_scale.h"
#include "backend/native/wayland_present.h"
#include "backend/native/window_table.h"
#include "backend/native/x11_errors.h"
#include "backend/sdl2/sdl2_backend.h"
#include "backend/sdl2/sdl2_native.h"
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

}  // namespace

EventReader::EventReader(Sdl2Backend& windows) : backend_(windows) {
  // A drop arrives as files or text between a begin and a complete; SDL sends text only when asked.
  for (Uint32 type : {SDL_DROPBEGIN, SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPCOMPLETE})
    SDL_EventState(type, SDL_ENABLE);
}

unsigned EventReader::shiftBits(Uint16 mods) const {
  unsigned bits = 0;
  if (mods & KMOD_SHIFT) bits |= kShift;
  if (mods & KMOD_ALT) bits |= kAlt;
  if (mods & KMOD_CTRL) bits |= kCtrl;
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
    // SDL_WaitEvent sleeps in the display connection's poll(); it fails only when SDL cannot wait,
    // with 0 or, from SDL's Wayland driver, -1.
    const bool got = SDL_WaitEvent(&e) > 0;
    // Once the compositor has gone, that driver sends one SDL_QUIT and then fails at once from every
    // wait: the loss is ours to notice.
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
    const bool got = SDL_PollEvent(&e) > 0;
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
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // The motion's own button mask is the truth; it also heals a release we never saw.
      held_ = e.motion.state;
      out.type = Event::Type::MouseMove;
      out.window = static_cast<WindowId>(e.motion.windowID);
      out.x = FloorDiv(e.motion.x, backend_.scale_);
      out.y = FloorDiv(e.motion.y, backend_.scale_);
      out.shift = shiftBits(SDL_GetModState());
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = ButtonOf(e.button.button);
      if (!button) return std::nullopt;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A press counts itself as held and a release does not, as the handlers expect.
      if (down) {
        held_ |= SDL_BUTTON(e.button.button);
      } else {
        held_ &= ~SDL_BUTTON(e.button.button);
      }
      out.type = down ? Event::Type::MouseDown : Event::Type::MouseUp;
      out.window = static_cast<WindowId>(e.button.windowID);
      out.x = FloorDiv(e.button.x, backend_.scale_);
      out.y = FloorDiv(e.button.y, backend_.scale_);
      out.button = *button;
      out.shift = shiftBits(SDL_GetModState());
      // Only the second press marks a double click; its release is an ordinary one.
      if (down && e.button.clicks >= 2) out.shift |= kDouble;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
      out.window = static_cast<WindowId>(e.key.windowID);
      out.key = KeyOf(e.key.keysym.sym);
      out.shift = shiftBits(e.key.keysym.mod);
      break;
    case SDL_WINDOWEVENT:
      return translateWindowEvent(e.window);
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      return translateDrop(e.drop);
    case SDL_SYSWMEVENT:
      if (const unsigned long xid = DestroyedXWindow(e)) native::NoteXWindowDestroyed(xid);
      return std::nullopt;
    case SDL_QUIT:
      // With a window open this is only news that windows are closing, and each gets its own
      // CloseRequest; with none, the window system has gone.
      if (backend_.windows_.empty()) gone_ = true;
      return std::nullopt;
    default:
      return std::nullopt;
  }
  const bool mouse =
      e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
  if (mouse && (out.window == 0 || isClampedMove(e))) return placeForCapture(out);
  // Reports for a window already destroyed (still queued when it went) have nowhere to go.
  if (backend_.find(out.window) == nullptr) return std::nullopt;
  return out;
}

// Without a system capture SDL clamps a move that leaves a window to the window's edge and follows
// it with the window's LEAVE at once; after a release outside on X11 it also re-enters the window at
// that same clamped point before leaving again, a LEAVE that may not have been read yet. Those are
// positions the pointer never had. Clamping only ever yields edge points, so only a move to the edge
// is checked. (SDL's global pointer position would be the direct test, but on X11 it is cached and
// can be stale.)
bool EventReader::isClampedMove(const SDL_Event& e) {
  // SDL's Wayland driver holds its own capture while a button is down (the compositor's implicit
  // grab) and otherwise only hears of positions over the window: it never clamps.
  if (e.type != SDL_MOUSEMOTION || backend_.systemCapture_ || backend_.session_.wayland()) return false;
  const auto id = static_cast<WindowId>(e.motion.windowID);
  const Sdl2Backend::Window* w = backend_.find(id);
  if (w == nullptr) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(w->handle.get(), &width, &height);
  const Point at{e.motion.x, e.motion.y};
  const bool edge = at.x <= 0 || at.y <= 0 || at.x >= width - 1 || at.y >= height - 1;
  if (!edge) {
    clampedWindow_ = 0;
    return false;
  }
  if (clampedWindow_ == id && clampedAt_ == at) return true;
  SDL_Event queued[8];
  const int n = SDL_PeepEvents(queued, 8, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < n; ++i) {
    const SDL_Event& q = queued[i];
    if (q.type == SDL_MOUSEMOTION && q.motion.windowID == e.motion.windowID && q.motion.x == at.x &&
        q.motion.y == at.y)
      continue;
    if (q.type != SDL_WINDOWEVENT || q.window.event != SDL_WINDOWEVENT_LEAVE ||
        q.window.windowID != e.motion.windowID)
      break;
    clampedWindow_ = id;
    clampedAt_ = at;
    return true;
  }
  clampedWindow_ = 0;
  return false;
}

// A mouse report SDL could not place: a clamped move as above, or one with no window at all, which
// is what X11's release outside every window becomes once SDL has seen the pointer leave. While the
// toolkit holds a capture such a release must still reach it, or its control would wait for the
// button forever; so the report goes to the capturing window, at the pointer's position as SDL last
// read it. Without a capture the pointer is over no window of ours and the report goes nowhere.
//
// On SDL 2's interface over SDL 3 (sdl2-compat) a press after a drag released outside comes with no
// window and a stale position, before the move that took the pointer to it: without a capture such a
// press goes where that move, already queued, says the pointer is.
std::optional<Event> EventReader::placeForCapture(Event e) {
  Sdl2Backend::Window* w = backend_.find(backend_.captured_);
  if (w == nullptr && e.type == Event::Type::MouseDown && e.window == 0) {
    SDL_Event queued[8];
    const int n = SDL_PeepEvents(queued, 8, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
    for (int i = 0; i < n; ++i) {
      const auto id = static_cast<WindowId>(queued[i].motion.windowID);
      if (id == 0 || backend_.find(id) == nullptr) continue;
      e.window = id;
      e.x = FloorDiv(queued[i].motion.x, backend_.scale_);
      e.y = FloorDiv(queued[i].motion.y, backend_.scale_);
      return e;
    }
  }
  if (w == nullptr) return std::nullopt;
  int x = 0, y = 0, left = 0, top = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(w->handle.get(), &left, &top);
  e.window = backend_.captured_;
  e.x = FloorDiv(x - left, backend_.scale_);
  e.y = FloorDiv(y - top, backend_.scale_);
  return e;
}

// The files (or text) of one drop become one Drop event for the window they were dropped on, sent
// when SDL says the drop is complete.
std::optional<Event> EventReader::translateDrop(const SDL_DropEvent& e) {
  const auto window = static_cast<WindowId>(e.windowID);
  if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) {
    // SDL hands over the text it allocated; it is ours to free.
    const std::string item = e.file ? e.file : "";
    SDL_free(e.file);
    if (!drop_ || drop_->window != window) {
      drop_ = Event{};
      drop_->type = Event::Type::Drop;
      drop_->window = window;
    }
    if (e.type == SDL_DROPTEXT) drop_->droppedText = true;
    drop_->dropped.push_back(item);
    return std::nullopt;
  }
  if (e.type == SDL_DROPBEGIN) {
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
  Sdl2Backend::Window* w = backend_.find(static_cast<WindowId>(e.windowID));
  if (w == nullptr) return std::nullopt;
  // Each window event SDL's Wayland driver sends comes from a configure (focus, size, state), after
  // which SDL has acknowledged it and libdecor has redrawn its decorations: none of that shows until
  // the window's surface is committed.
  if (w->onWayland) w->onWayland->commitState();
  Event out;
  out.window = static_cast<WindowId>(e.windowID);
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      out.type = Event::Type::CloseRequest;
      return out;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const Size logical{FloorDiv(e.data1, backend_.scale_), FloorDiv(e.data2, backend_.scale_)};
      // A window manager's configure that moves without resizing, or a resize within one scaled
      // pixel, changes nothing the toolkit lays out. A new output scale changes only the window's
      // pixels, which our Wayland buffers must then fill anew.
      if (logical == w->logical) {
        if (!w->onWayland || !w->onWayland->outgrown()) return std::nullopt;
        out.type = Event::Type::Expose;
        return out;
      }
      w->logical = logical;
      out.type = Event::Type::Resized;
      out.width = logical.width;
      out.height = logical.height;
      return out;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      out.type = Event::Type::Expose;
      return out;
    case SDL_WINDOWEVENT_SHOWN:
      // Shown again after a hide, the window has no buffer until we attach one: a whole new picture,
      // as the one attached before may still be the compositor's.
      if (!w->onWayland) return std::nullopt;
      out.type = Event::Type::Expose;
      return out;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (backend_.captured_ != 0 && !backend_.systemCapture_) backend_.takeSystemCapture();
      if (backend_.a11y_) backend_.a11y_->windowFocused(out.window, true);
      return std::nullopt;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (backend_.a11y_) backend_.a11y_->windowFocused(out.window, false);
      out.type = Event::Type::FocusLost;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace tk::sdl
