// The keys the toolkit knows: one table, a row a key, from which everything that names a key is made:
// tk::Key below, the SDL back ends' key codes (backend/sdl_keys.h), the headless back end's script names
// (backend/headless/headless_script.cpp), the browser page's DOM names (web/backend_numbers.cmake writes
// them into the page's script when the site is built) and the code a form's OnKeyDown receives
// (VirtualKeyCode). Adding a key is one row here and nothing else.
//
// KEY(name, script, virtual key, DOM key, DOM code, SDL key codes...):
//   name         tk::Key's enumerator; new rows go at the end, so that the numbers of the others stay
//   script       the key in a headless script ("key enter"), in small letters
//   virtual key  the code OnKeyDown receives (tk/keys.h's VK_ names); a letter's is its capital
//   DOM key      the browser's KeyboardEvent.key for it; a letter's is the small one (the page takes a
//                capital as it)
//   DOM code     a KeyboardEvent.code that is this key whatever its .key says, or ""
//   SDL codes    every SDL key code that is this key; a letter's is its small letter, the value SDL 2
//                calls SDLK_n and SDL 3 SDLK_N
// A letter is the key that types it in the keyboard's layout, whatever the Shift state.
// web/backend_numbers.cmake reads the rows as text: one KEY(...) a line, strings without escapes.
#pragma once
#include <cstdint>

#define TK_KEYS(KEY)                                                      \
  KEY(Enter, "enter", VK_RETURN, "Enter", "", SDLK_RETURN, SDLK_KP_ENTER) \
  KEY(Space, "space", VK_SPACE, " ", "Space", SDLK_SPACE)                 \
  KEY(Escape, "escape", VK_ESCAPE, "Escape", "", SDLK_ESCAPE)             \
  KEY(Tab, "tab", VK_TAB, "Tab", "", SDLK_TAB, SDLK_KP_TAB)               \
  KEY(Left, "left", VK_LEFT, "ArrowLeft", "", SDLK_LEFT)                  \
  KEY(Right, "right", VK_RIGHT, "ArrowRight", "", SDLK_RIGHT)             \
  KEY(Up, "up", VK_UP, "ArrowUp", "", SDLK_UP)                            \
  KEY(Down, "down", VK_DOWN, "ArrowDown", "", SDLK_DOWN)                  \
  KEY(F2, "f2", VK_F2, "F2", "", SDLK_F2)                                 \
  KEY(N, "n", 'N', "n", "", 'n')                                          \
  KEY(Y, "y", 'Y', "y", "", 'y')                                          \
  KEY(Z, "z", 'Z', "z", "", 'z')                                          \
  KEY(F8, "f8", VK_F8, "F8", "", SDLK_F8)

namespace tk {

// Other is every key the table does not list.
#define TK_KEY_ENUMERATOR(name, ...) name,
enum class Key { Other, TK_KEYS(TK_KEY_ENUMERATOR) };
#undef TK_KEY_ENUMERATOR

// The code a form's OnKeyDown receives for `key` (VK_RETURN, 'N', ...); 0 for Key::Other.
std::uint16_t VirtualKeyCode(Key key);

}  // namespace tk
