// The keys the toolkit knows, from SDL's key codes: one table for both SDL back ends, whose key codes
// keep the same names (SDL 2's SDL_Keycode and SDL 3's differ only in their type).
#pragma once
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL_keycode.h>
#else
#include <SDL_keycode.h>
#endif

#include "ui/backend.h"

namespace tk::sdlkeys {

// The keys the toolkit knows, by SDL's key code: the key as the keyboard's layout names it, so a
// letter is found where the layout puts it and keeps its code with Shift held. (SDL 3 spells the
// letters' codes in capitals; their values are SDL 2's.)
#if TK_SDL_MAJOR == 3
#define TK_SDLK_LETTER(upper, lower) SDLK_##upper
#else
#define TK_SDLK_LETTER(upper, lower) SDLK_##lower
#endif
inline constexpr struct {
  SDL_Keycode sym;
  Key key;
} kKeys[] = {
    {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter}, {SDLK_SPACE, Key::Space}, {SDLK_ESCAPE, Key::Escape},
    {SDLK_TAB, Key::Tab},      {SDLK_KP_TAB, Key::Tab},     {SDLK_LEFT, Key::Left},   {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},        {SDLK_DOWN, Key::Down},      {SDLK_F2, Key::F2},       {TK_SDLK_LETTER(N, n), Key::N},
    {TK_SDLK_LETTER(Y, y), Key::Y}, {TK_SDLK_LETTER(Z, z), Key::Z},
};
#undef TK_SDLK_LETTER

inline Key KeyOf(SDL_Keycode sym) {
  for (const auto& k : kKeys)
    if (k.sym == sym) return k.key;
  return Key::Other;
}

}  // namespace tk::sdlkeys
