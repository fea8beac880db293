// Turning SDL's events into the toolkit's: logical coordinates, shift bits, and only what it uses.
#include "backend/sdl2/display_scale.h"
#include "backend/sdl2/sdl2_backend.h"

namespace tk::sdl {

namespace {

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

Key KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    default:
      return Key::Other;
  }
}

}  // namespace

unsigned Sdl2Backend::shiftBits(Uint16 mods) const {
  unsigned bits = 0;
  if (mods & KMOD_SHIFT) bits |= kShift;
  if (mods & KMOD_ALT) bits |= kAlt;
  if (mods & KMOD_CTRL) bits |= kCtrl;
  if (held_ & SDL_BUTTON_LMASK) bits |= kLeftHeld;
  if (held_ & SDL_BUTTON_RMASK) bits |= kRightHeld;
  if (held_ & SDL_BUTTON_MMASK) bits |= kMiddleHeld;
  return bits;
}

std::optional<Event> Sdl2Backend::waitEvent() {
  SDL_Event e;
  while (!gone_) {
    // SDL_WaitEvent sleeps in the display connection's poll(); it fails only when SDL cannot wait.
    if (SDL_WaitEvent(&e) == 0) return std::nullopt;
    if (auto out = translate(e)) return out;
  }
  return std::nullopt;
}

std::optional<Event> Sdl2Backend::pollEvent() {
  SDL_Event e;
  while (!gone_ && SDL_PollEvent(&e) != 0)
    if (auto out = translate(e)) return out;
  return std::nullopt;
}

std::optional<Event> Sdl2Backend::translate(const SDL_Event& e) {
  Event out;
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // The motion's own button mask is the truth; it also heals a release we never saw.
      held_ = e.motion.state;
      out.type = Event::Type::MouseMove;
      out.window = static_cast<WindowId>(e.motion.windowID);
      out.x = FloorDiv(e.motion.x, scale_);
      out.y = FloorDiv(e.motion.y, scale_);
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
      out.x = FloorDiv(e.button.x, scale_);
      out.y = FloorDiv(e.button.y, scale_);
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
    case SDL_QUIT:
      // With a window open this is only news that windows are closing, and each gets its own
      // CloseRequest; with none, the window system has gone.
      if (windows_.empty()) gone_ = true;
      return std::nullopt;
    default:
      return std::nullopt;
  }
  // Reports for a window already destroyed (still queued when it went) have nowhere to go.
  if (find(out.window) == nullptr) return std::nullopt;
  return out;
}

std::optional<Event> Sdl2Backend::translateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = find(static_cast<WindowId>(e.windowID));
  if (w == nullptr) return std::nullopt;
  Event out;
  out.window = static_cast<WindowId>(e.windowID);
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      out.type = Event::Type::CloseRequest;
      return out;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const Size logical{FloorDiv(e.data1, scale_), FloorDiv(e.data2, scale_)};
      // A window manager's configure that moves without resizing, or a resize within one scaled
      // pixel, changes nothing the toolkit lays out.
      if (logical == w->logical) return std::nullopt;
      w->logical = logical;
      out.type = Event::Type::Resized;
      out.width = logical.width;
      out.height = logical.height;
      return out;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      out.type = Event::Type::Expose;
      return out;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.type = Event::Type::FocusLost;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace tk::sdl
