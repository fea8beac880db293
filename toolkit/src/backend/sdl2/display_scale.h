// The whole factor by which a high-density screen shows the logical client area, and the arithmetic
// that maps between the two.
#pragma once
#include <optional>

namespace tk::sdl {

// `env` is TK_SCALE (nullptr when unset); `dpi` the display's diagonal DPI when SDL knows it.
// Throws tk::Exception for a TK_SCALE that is not a whole number from 1 to 8.
int ChooseScale(const char* env, std::optional<float> dpi);

// Division that rounds towards minus infinity, so a pointer one physical pixel left of the window
// maps to logical -1 rather than 0.
constexpr int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace tk::sdl
