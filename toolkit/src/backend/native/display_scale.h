// The whole factor by which a high-density screen shows the logical client area, where a scaled
// window goes on the screen, and the arithmetic that maps between logical and physical pixels; one
// code for both SDL back ends.
#pragma once
#include <optional>
#include <string_view>

#include "core/geometry.h"

namespace tk::native {

// What the desktop says about its pixel density; each window system fills in what it knows.
struct DesktopDensity {
  // Xft.dpi from the X resource database: what GNOME, KDE and xrdb set on X11.
  std::optional<float> xftDpi;
  // The display's diagonal DPI as the window system measures it from the monitor's physical size.
  std::optional<float> screenDpi;
};

// `env` is TK_SCALE (nullptr when unset), which wins. Then Xft.dpi in whole multiples of 96 (192 gives
// 2, 144 still 1); then a physical density from 192 DPI up doubles; else 1. Throws tk::Exception for a
// TK_SCALE that is not a whole number from 1 to 8.
int ChooseScale(const char* env, const DesktopDensity& desktop);

// The value of Xft.dpi in X resource text (what RESOURCE_MANAGER holds: "name:\tvalue" lines), or
// nothing when it is missing or not a positive number.
std::optional<float> ParseXftDpi(std::string_view resources);

// Room the window manager's frame takes around a client area, in physical pixels.
struct FrameRoom {
  int side = 0;
  int caption = 0;
};
// Where a client area of `size` asked for at `at` goes so that it and its frame lie on `usable` (the
// screen less panels): moved as little as it takes; a window larger than the screen keeps its top-left
// corner on it.
Point FitOnScreen(Point at, Size size, const Rect& usable, FrameRoom frame);

// Division that rounds towards minus infinity, so a pointer one physical pixel left of the window
// maps to logical -1 rather than 0.
constexpr int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace tk::native
