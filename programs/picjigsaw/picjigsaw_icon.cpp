// picjigsaw's icon: the installed icons and the window icon built into the program are drawn from it
// (tools/common/program_icons).
#include "common/icon_shapes.h"

namespace tools::icons {

// Pieces of a sea picture with a fish, one piece lifted out of its place.
Icon picjigsaw() {
  const Colour line{40, 40, 40};
  Icon icon = {Box(0, 0, 64, 64, Fill({30, 110, 160}, 0, {30, 174, 224}, 64)),
               Ellipse(30, 30, 16, 9, Fill({255, 140, 0}, 21, {255, 68, 0}, 39)),
               Polygon({{44, 30}, {54.5, 19.5}, {54.5, 40.5}}, Colour{230, 90, 0}),
               Ellipse(21.5, 27.5, 1.6, 1.6, kBlack)};
  for (int i = 0; i <= 2; ++i) {
    icon.push_back(Box(0, i * 31, 64, i * 31 + 1, line));
    icon.push_back(Box(i * 31, 0, i * 31 + 1, 64, line));
  }
  icon.push_back(Box(32, 32, 62, 62, kWhite));
  icon.push_back(Box(26, 26, 56, 56, Fill({30, 142, 192}, 26, {30, 172, 222}, 56)));
  icon.push_back(Outline(26, 26, 56, 56, line));
  return icon;
}

}  // namespace tools::icons
