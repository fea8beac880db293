// The programs' icons, each drawn from one description: pixels at any size (the installed PNG files and the
// window icon built into each program) and SVG for the scalable size.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The programs that have an icon, in a fixed order.
std::vector<std::string> IconPrograms();

// `program`'s icon at `size` x `size` pixels: RGBA, four bytes a pixel, rows top to bottom. Each pixel is
// sampled 4 x 4 times, or 8 x 8 below 64 pixels, so small sizes come out smooth. Throws
// std::invalid_argument for a program without an icon.
std::vector<std::uint8_t> DrawIcon(std::string_view program, int size);

// `program`'s icon as an SVG document of 64 x 64 units titled with the program's name; throws as DrawIcon.
std::string IconSvg(std::string_view program);

}  // namespace tools
