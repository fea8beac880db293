// Virtual key codes, as a form's OnKeyDown receives them; a handler that sets Key to 0 has used it.
// A letter's code is its capital: 'N', 'Y', 'Z'. Which key gives which code is the key table's
// (toolkit/src/ui/keys.h).
#pragma once
#include <cstdint>

using WORD = std::uint16_t;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_F2 = 0x71;
constexpr WORD VK_F8 = 0x77;
