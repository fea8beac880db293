// bmpshow's icon: the installed icons and the window icon built into the program are drawn from it
// (tools/common/program_icons).
#include <cmath>

#include "common/icon_shapes.h"

namespace tools::icons {

// A picture with a sky, a sun and a hill, and a button beside it.
Icon bmpshow() {
  std::vector<Point> hill = {{4, 56}};
  for (int x = 4; x <= 44; x += 2) hill.push_back({double(x), 40 - 8 * std::sin((x - 4) / 12.0)});
  hill.push_back({44, 56});
  const Colour shadow{128, 128, 128};
  return {Box(0, 0, 64, 64, kFace),
          Box(4, 8, 44, 56, Colour{120, 180, 250}),
          Ellipse(32, 20, 6, 6, Colour{255, 220, 40}),
          Polygon(hill, Fill({40, 150, 40}, 32, {40, 102, 40}, 56)),
          Outline(4, 8, 44, 56, kBlack),
          Outline(48, 20, 62, 44, kBlack),
          Box(49, 21, 60, 22, kWhite),
          Box(49, 21, 50, 42, kWhite),
          Box(49, 42, 61, 43, shadow),
          Box(60, 21, 61, 43, shadow)};
}

}  // namespace tools::icons
