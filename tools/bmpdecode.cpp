// bmpdecode FILE OUT.ppm: decodes a BMP file with the toolkit's codec and writes it as binary PPM (P6).
// A zero-length FILE is an empty picture and gives a 0 x 0 PPM (just the header). When the file
// cannot be read or decoded, prints the message the programs' error box would show and exits with 1.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "codec/picture_file.h"
#include "core/error.h"

namespace {

bool WritePpm(const tk::Surface& picture, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", picture.width(), picture.height());
  std::vector<unsigned char> row(static_cast<std::size_t>(picture.width()) * 3);
  bool ok = true;
  for (int y = 0; y < picture.height() && ok; ++y) {
    const tk::Pixel* p = picture.row(y);
    for (int x = 0; x < picture.width(); ++x) {
      row[3 * x] = static_cast<unsigned char>(p[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(p[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(p[x]);
    }
    ok = std::fwrite(row.data(), 1, row.size(), out) == row.size();
  }
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bmpdecode FILE OUT.ppm\n");
    return 2;
  }
  try {
    const tk::Surface picture = tk::LoadBmpFile(argv[1], argv[1]);
    if (!WritePpm(picture, argv[2])) {
      std::perror(argv[2]);
      return 1;
    }
  } catch (const tk::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
