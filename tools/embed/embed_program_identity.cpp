// Build step: writes a C++ unit that registers a program's window icon (from the icon generator's PNG
// files) and its one-line summary (from its menu entry) with the toolkit.
// Usage: embed_program_identity ICON_FOLDER PROGRAM DESKTOP_FILE OUTPUT.cpp
#include <zlib.h>

#include "common/output_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The size a window icon is drawn at by most window managers' switchers and title bars.
constexpr int kWantedSize = 64;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Be32(const std::string& s, std::size_t at) {
  if (at + 4 > s.size()) throw std::runtime_error("PNG cut short");
  return (std::uint32_t{static_cast<unsigned char>(s[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(s[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(s[at + 2])} << 8) | static_cast<unsigned char>(s[at + 3]);
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// Width and height from the IHDR chunk, or nothing for a file that is not a PNG.
std::optional<std::pair<int, int>> PngSize(const std::string& png) {
  // The signature, then IHDR's length, type and 13 bytes of data.
  if (png.compare(0, kSignature.size(), kSignature) != 0 || png.size() < 33 ||
      png.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  return std::pair{static_cast<int>(Be32(png, 16)), static_cast<int>(Be32(png, 20))};
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// 8-bit RGB or RGBA, not interlaced: what the icon generator writes.
Image DecodePng(const std::string& png) {
  const auto size = PngSize(png);
  if (!size) throw std::runtime_error("not a PNG file");
  const auto [width, height] = *size;
  const int depth = static_cast<unsigned char>(png[24]), colour = static_cast<unsigned char>(png[25]);
  const int interlace = static_cast<unsigned char>(png[28]);
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || depth != 8 ||
      (colour != 2 && colour != 6) || interlace != 0)
    throw std::runtime_error("only small 8-bit RGB or RGBA PNG files without interlacing are embedded");
  const int channels = colour == 6 ? 4 : 3;
  std::string compressed;
  for (std::size_t at = kSignature.size(); at + 8 <= png.size();) {
    const std::uint32_t length = Be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (at + 12 + length > png.size()) throw std::runtime_error("PNG chunk runs past the end");
    if (type == "IDAT") compressed += png.substr(at + 8, length);
    if (type == "IEND") break;
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<unsigned char> raw(static_cast<std::size_t>(height) * (stride + 1));
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      rawSize != raw.size())
    throw std::runtime_error("PNG pixel data does not inflate to the picture's size");

  Image image{width, height, {}};
  image.argb.reserve(static_cast<std::size_t>(width) * height);
  std::vector<unsigned char> previous(stride, 0), row(stride);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = &raw[static_cast<std::size_t>(y) * (stride + 1)];
    const int filter = in[0];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          throw std::runtime_error("unknown PNG row filter");
      }
      row[i] = static_cast<unsigned char>(in[1 + i] + predicted);
    }
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &row[static_cast<std::size_t>(x) * channels];
      const std::uint32_t alpha = channels == 4 ? p[3] : 255;
      image.argb.push_back((alpha << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
    previous = row;
  }
  return image;
}

// The program's icon among the generator's files (any folder layout: "NAME.png", "NAME-48.png",
// "48x48/apps/NAME.png"): the one of kWantedSize, else the smallest larger one, else the largest.
std::string FindIcon(const fs::path& folder, const std::string& program) {
  std::string best;
  int bestSize = 0;
  const auto better = [](int size, int than) {
    if (than == 0) return true;
    if (size >= kWantedSize && than >= kWantedSize) return size < than;
    return size > than;
  };
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    const std::string stem = entry.path().stem().string();
    if (stem != program && stem.rfind(program + "-", 0) != 0 && stem.rfind(program + "_", 0) != 0) continue;
    std::string png = ReadFile(entry.path());
    const auto size = PngSize(png);
    if (!size || size->first != size->second) continue;
    if (better(size->first, bestSize)) {
      bestSize = size->first;
      best = std::move(png);
    }
  }
  if (best.empty()) throw std::runtime_error("no square PNG icon for " + program + " in " + folder.string());
  return best;
}

// The Comment= line of a desktop entry.
std::string Summary(const std::string& desktop) {
  std::istringstream lines(desktop);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Comment=", 0) == 0) return line.substr(8);
  throw std::runtime_error("the menu entry has no Comment= line");
}

// A C++ string literal; octal escapes, because a hex escape would swallow the digits after it.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: embed_program_identity ICON_FOLDER PROGRAM DESKTOP_FILE OUTPUT.cpp\n");
    return 2;
  }
  try {
    const std::string program = argv[2];
    const Image icon = DecodePng(FindIcon(argv[1], program));
    std::ostringstream out;
    out << "// Generated by embed_program_identity for " << program << ": its window icon and summary.\n"
        << "#include \"core/program_identity.h\"\n\nnamespace {\n\n"
        << "constexpr std::uint32_t kIcon[] = {";
    for (std::size_t i = 0; i < icon.argb.size(); ++i) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%s0x%08X,", i % 8 == 0 ? "\n    " : " ", icon.argb[i]);
      out << buf;
    }
    out << "\n};\n\n"
        << "[[maybe_unused]] const bool registered = [] {\n"
        << "  tk::RegisterProgramIdentity({" << Literal(Summary(ReadFile(argv[3]))) << ", {" << icon.width
        << ", " << icon.height << ", kIcon}});\n"
        << "  return true;\n}();\n\n}  // namespace\n";
    if (const std::string failure = tools::WriteOutputFile(argv[4], out.str()); !failure.empty())
      throw std::runtime_error(failure);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "embed_program_identity: %s\n", e.what());
    return 1;
  }
  return 0;
}
