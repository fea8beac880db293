// tileslide's icon: the installed icons and the window icon built into the program are drawn from it
// (tools/common/program_icons).
#include "common/icon_shapes.h"

namespace tools::icons {

// A 4 x 4 board of aqua tiles with black outlines and one white blank, an arrow sliding a tile into it.
Icon tileslide() {
  Icon icon = {Box(0, 0, 64, 64, kFace), Outline(0, 0, 64, 64, {64, 64, 64})};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const double left = 2 + c * 15, top = 2 + r * 15;
      if (c == 2 && r == 3) {
        icon.push_back(Box(left, top, left + 15, top + 15, kWhite));
        continue;
      }
      icon.push_back(Box(left, top, left + 15, top + 15, Colour{0, 255, 255}));
      icon.push_back(Outline(left, top, left + 15, top + 15, kBlack));
      // A small mark standing for the tile's number: more dots for later tiles.
      const int n = r * 4 + c + 1;
      for (int d = 0; d < (n % 4) + 1; ++d)
        icon.push_back(Box(left + 4 + 2 * d, top + 6, left + 5 + 2 * d, top + 9, kBlack));
    }
  icon.push_back(Polygon({{27, 50}, {31.5, 54.5}, {27, 59}}, Colour{200, 0, 0}));
  return icon;
}

}  // namespace tools::icons
