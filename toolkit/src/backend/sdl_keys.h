// The keys the toolkit knows, from SDL's key codes: one lookup for both SDL back ends, made from the key
// table's SDL column (ui/keys.h). SDL 2's key codes and SDL 3's keep the same values (their SDL_Keycode
// types differ, and SDL 3 spells the letters' names in capitals, which the table leaves aside by
// giving a letter's code as its small letter).
#pragma once
#if TK_SDL_MAJOR == 3
#include <SDL3/SDL_keycode.h>
#else
#include <SDL_keycode.h>
#endif

#include <initializer_list>

#include "ui/keys.h"

namespace tk::sdlkeys {

// The key of an SDL key code: the key as the keyboard's layout names it, so a letter is found where the
// layout puts it and keeps its code with Shift held.
inline Key KeyOf(SDL_Keycode sym) {
#define TK_SDL_KEY(name, script, virtualKey, domKey, domCode, ...)               \
  for (const SDL_Keycode code : std::initializer_list<SDL_Keycode>{__VA_ARGS__}) \
    if (code == sym) return Key::name;
  TK_KEYS(TK_SDL_KEY)
#undef TK_SDL_KEY
  return Key::Other;
}

}  // namespace tk::sdlkeys
