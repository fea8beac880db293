// SDL's keys as X keysyms for screen readers (sdl_keysyms.h).
#include "backend/sdl_common/sdl_keysyms.h"

#ifdef TK_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <string>

namespace tk::sdl {
namespace {

// SDL's modifier bits, the same in SDL 2 and SDL 3 (which spell their names apart).
constexpr unsigned kSdlShift = 0x0003, kSdlCtrl = 0x00c0, kSdlAlt = 0x0300, kSdlGui = 0x0c00, kSdlNum = 0x1000,
                   kSdlCaps = 0x2000;

// One row of the table KeyReportOf searches: a key code and what is reported for it. No row may
// have keysym 0, which KeyReportOf takes to mean that no row matched.
struct Named {
  SDL_Keycode sym;
  unsigned keysym;
  const char* name;
};

// The keys without a character of their own, by the names X gives them (screen readers use the names).
const Named kNamed[] = {
    {SDLK_BACKSPACE, 0xff08, "BackSpace"}, {SDLK_TAB, 0xff09, "Tab"},
    {SDLK_RETURN, 0xff0d, "Return"},       {SDLK_ESCAPE, 0xff1b, "Escape"},
    {SDLK_DELETE, 0xffff, "Delete"},       {SDLK_HOME, 0xff50, "Home"},
    {SDLK_LEFT, 0xff51, "Left"},           {SDLK_UP, 0xff52, "Up"},
    {SDLK_RIGHT, 0xff53, "Right"},         {SDLK_DOWN, 0xff54, "Down"},
    {SDLK_PAGEUP, 0xff55, "Page_Up"},      {SDLK_PAGEDOWN, 0xff56, "Page_Down"},
    {SDLK_END, 0xff57, "End"},             {SDLK_INSERT, 0xff63, "Insert"},
    {SDLK_MENU, 0xff67, "Menu"},           {SDLK_NUMLOCKCLEAR, 0xff7f, "Num_Lock"},
    {SDLK_KP_ENTER, 0xff8d, "KP_Enter"},   {SDLK_KP_0, 0xff9e, "KP_Insert"},
    {SDLK_F1, 0xffbe, "F1"},               {SDLK_F2, 0xffbf, "F2"},
    {SDLK_F3, 0xffc0, "F3"},               {SDLK_F4, 0xffc1, "F4"},
    {SDLK_F5, 0xffc2, "F5"},               {SDLK_F6, 0xffc3, "F6"},
    {SDLK_F7, 0xffc4, "F7"},               {SDLK_F8, 0xffc5, "F8"},
    {SDLK_F9, 0xffc6, "F9"},               {SDLK_F10, 0xffc7, "F10"},
    {SDLK_F11, 0xffc8, "F11"},             {SDLK_F12, 0xffc9, "F12"},
    {SDLK_LSHIFT, 0xffe1, "Shift_L"},      {SDLK_RSHIFT, 0xffe2, "Shift_R"},
    {SDLK_LCTRL, 0xffe3, "Control_L"},     {SDLK_RCTRL, 0xffe4, "Control_R"},
    {SDLK_CAPSLOCK, 0xffe5, "Caps_Lock"},  {SDLK_LALT, 0xffe9, "Alt_L"},
    {SDLK_RALT, 0xffea, "Alt_R"},          {SDLK_LGUI, 0xffeb, "Super_L"},
    {SDLK_RGUI, 0xffec, "Super_R"},
};

// Encodes one code point as one to four UTF-8 bytes: the lead byte's high bits give the length,
// and each later byte carries six bits. It does no range check; KeyReportOf passes only values
// below 0x110000. 0x20ac takes the three-byte branch and gives e2 82 ac.
std::string Utf8(unsigned c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

}  // namespace

// Tries the named keys first, then treats the code as a character. A key that is neither still
// yields a report with its press state, time and modifiers, but no keysym or text from here.
atspi::KeyReport KeyReportOf(SDL_Keycode sym, unsigned mods, bool down, void* xDisplay, unsigned time) {
  atspi::KeyReport k;
  k.press = down;
  k.time = time;
  const bool shift = (mods & kSdlShift) != 0, caps = (mods & kSdlCaps) != 0;
  // Moves SDL's bits to the places X uses, left and right keys alike: Ctrl with Shift gives 4 | 1
  // = 5.
  k.modifiers = (shift ? 1u : 0u) | (caps ? 2u : 0u) | ((mods & kSdlCtrl) ? 4u : 0u) | ((mods & kSdlAlt) ? 8u : 0u) |
                ((mods & kSdlNum) ? 16u : 0u) | ((mods & kSdlGui) ? 64u : 0u);
  for (const Named& n : kNamed) {
    if (n.sym == sym) {
      k.keysym = n.keysym;
      k.text = n.name;
    }
  }
  const auto code = static_cast<unsigned>(sym);
  // Backspace, Tab, Return, Escape and Delete have codes in the character range or below it, so
  // the table must be searched first. Bit 30 marks SDL's keys without a character.
  if (k.keysym == 0 && code >= 0x20 && code < 0x110000 && code != 0x7f && (code & 0x40000000u) == 0) {
    // A character: SDL gives a letter small whatever the Shift state; X gives the letter typed.
    unsigned c = code;
    // Shift and Caps Lock together cancel out. Only a to z change: 0x61 becomes 0x41, while 0xe9
    // stays as it is.
    if (shift != caps && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    // X keysyms equal the character code up to 0xff; above that they are the code point plus
    // 0x01000000, so 0x20ac becomes 0x010020ac.
    k.keysym = c < 0x100 ? c : 0x01000000u | c;
    k.text = c == ' ' ? "space" : Utf8(c);
  }
#ifdef TK_HAVE_X11
  // Xlib needs a real display, and a keysym of 0 names no key to look up.
  if (xDisplay != nullptr && k.keysym != 0)
    k.keycode = XKeysymToKeycode(static_cast<Display*>(xDisplay), static_cast<KeySym>(k.keysym));
#else
  (void)xDisplay;
#endif
  return k;
}

}  // namespace tk::sdl
