// Field-by-field BMP files for decoder tests.
#include "bmp_builder.h"

#include <algorithm>

namespace tk_test {
namespace {

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

void Append32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v);
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const BmpFields& f) {
  std::vector<std::uint8_t> header(std::max<std::size_t>(f.headerSize, 124), 0);
  Put32(header, 0, f.headerSize);
  if (f.headerSize == 12) {
    Put16(header, 4, static_cast<std::uint32_t>(f.width));
    Put16(header, 6, static_cast<std::uint32_t>(f.height));
    Put16(header, 8, f.planes);
    Put16(header, 10, f.bitsPerPixel);
  } else {
    Put32(header, 4, static_cast<std::uint32_t>(f.width));
    Put32(header, 8, static_cast<std::uint32_t>(f.height));
    Put16(header, 12, f.planes);
    Put16(header, 14, f.bitsPerPixel);
    Put32(header, 16, f.compression);
    Put32(header, 20, static_cast<std::uint32_t>(f.pixels.size()));
    Put32(header, 24, 3780);
    Put32(header, 28, 3780);
    Put32(header, 32, f.colorsUsed);
    if (f.headerSize >= 52)
      for (std::size_t i = 0; i < f.masks.size() && i < 4; ++i) Put32(header, 40 + 4 * i, f.masks[i]);
  }
  header.resize(f.headerSize);

  std::vector<std::uint8_t> tables;
  if (f.headerSize < 52)
    for (std::uint32_t m : f.masks) Append32(tables, m);
  for (std::uint32_t c : f.palette) {
    tables.push_back(static_cast<std::uint8_t>(c));
    tables.push_back(static_cast<std::uint8_t>(c >> 8));
    tables.push_back(static_cast<std::uint8_t>(c >> 16));
    if (f.headerSize != 12) tables.push_back(0);
  }
  tables.resize(tables.size() + f.gap, 0xEE);

  std::vector<std::uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), tables.begin(), tables.end());
  const std::size_t offset = file.size();
  file.insert(file.end(), f.pixels.begin(), f.pixels.end());
  Put32(file, 2, f.fileSizeField ? f.fileSizeField : static_cast<std::uint32_t>(file.size()));
  Put32(file, 10, f.pixelOffset.value_or(static_cast<std::uint32_t>(offset)));
  return file;
}

std::vector<std::uint8_t> PaddedRows(const std::vector<std::vector<std::uint8_t>>& rows) {
  std::vector<std::uint8_t> out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

}  // namespace tk_test
