// make_icons OUTPUT_FOLDER: writes the programs' icons (tools/common/program_icons) as the desktop
// installs them: PNG files at every size the icon theme asks for, and an SVG file for the scalable size.
// Written into the folder:
//   <name>.png                        the 64 x 64 icon
//   hicolor/<N>x<N>/apps/<name>.png   N = 16, 32, 48, 64, 128, 256
//   hicolor/scalable/apps/<name>.svg
//   web/<name>-192.png, web/<name>-512.png   the installed web page's icons
//   web/<name>-maskable-512.png              the same, for a launcher that crops icons to its own shape:
//                                            drawn within its safe circle on the page's opaque background
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "common/program_icons.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWebSizes[] = {192, 512};
// A maskable icon keeps what matters inside the circle of 80% of its size (a launcher's mask may cut
// the rest): the square drawing, 288 of 512 pixels, has its corners just inside it. On the web pages'
// background (web/page.css).
constexpr int kMaskableSize = 512, kMaskableDrawing = 288;
constexpr std::uint8_t kPageBackground[3] = {0xf4, 0xf4, 0xf2};

// The icon drawn `drawn` pixels wide in the middle of an opaque `size` x `size` square of the page's
// background.
std::vector<std::uint8_t> OnBackground(const std::vector<std::uint8_t>& icon, int drawn, int size) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(size) * size * 4);
  const int at = (size - drawn) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool inside = x >= at && x < at + drawn && y >= at && y < at + drawn;
      const std::uint8_t* p =
          inside ? &icon[(static_cast<std::size_t>(y - at) * drawn + (x - at)) * 4] : nullptr;
      const int a = p ? p[3] : 0;
      for (int c = 0; c < 3; ++c)
        out.push_back(static_cast<std::uint8_t>(((p ? p[c] : 0) * a + kPageBackground[c] * (255 - a) + 127) / 255));
      out.push_back(255);
    }
  return out;
}


// --- a PNG writer: RGBA, compressed with zlib, no filtering ---

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// `rgba` holds the rows top to bottom, four bytes a pixel.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> raw;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * stride),
               rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
  }
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> z(packed);
  if (compress2(z.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("cannot compress a PNG image");
  z.resize(packed);
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(width));
  Put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}
std::string WriteIcons(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (int size : kSizes) {
    const std::string dir = folder + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    if (fs::create_directories(dir, error); error) return "cannot make " + dir + ": " + error.message();
  }
  const std::string scalable = folder + "/hicolor/scalable/apps";
  if (fs::create_directories(scalable, error); error) return "cannot make " + scalable + ": " + error.message();
  const std::string web = folder + "/web";
  if (fs::create_directories(web, error); error) return "cannot make " + web + ": " + error.message();

  for (const std::string& name : tools::IconPrograms()) {
    for (int size : kSizes) {
      const auto png = EncodePng(size, size, tools::DrawIcon(name, size));
      const std::string sized = std::to_string(size) + "x" + std::to_string(size);
      std::string failure = tools::WriteOutputFile(folder + "/hicolor/" + sized + "/apps/" + name + ".png", png);
      if (failure.empty() && size == 64) failure = tools::WriteOutputFile(folder + "/" + name + ".png", png);
      if (!failure.empty()) return failure;
    }
    for (int size : kWebSizes) {
      const auto png = EncodePng(size, size, tools::DrawIcon(name, size));
      if (std::string failure = tools::WriteOutputFile(web + "/" + name + "-" + std::to_string(size) + ".png", png);
          !failure.empty())
        return failure;
    }
    const auto maskable = OnBackground(tools::DrawIcon(name, kMaskableDrawing), kMaskableDrawing, kMaskableSize);
    if (std::string failure = tools::WriteOutputFile(web + "/" + name + "-maskable-512.png",
                                                     EncodePng(kMaskableSize, kMaskableSize, maskable));
        !failure.empty())
      return failure;
    const std::string svg = tools::IconSvg(name);
    if (std::string failure = tools::WriteOutputFile(scalable + "/" + name + ".svg", svg); !failure.empty())
      return failure;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) { return tools::RunGenerator(argc, argv, "OUTPUT_FOLDER", WriteIcons); }
