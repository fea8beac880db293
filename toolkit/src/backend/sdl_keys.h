// The keys the toolkit knows, from SDL's key codes: one table for both SDL back ends, whose key codes
// keep the same names (SDL 2's SDL_Keycode and SDL 3's differ only in their type).
#pragma once
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL_keycode.h>
#else
#include <SDL_keycode.h>
#endif

#include "ui/window_system.h"

namespace tk::sdlkeys {

inline Key KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
    case SDLK_KP_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::Other;
  }
}

}  // namespace tk::sdlkeys
