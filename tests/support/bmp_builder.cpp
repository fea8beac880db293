// Field-by-field BMP files for decoder tests.
#include "bmp_builder.h"

#include <algorithm>

#include "codec/byte_order.h"

namespace tk_test {
namespace {

using tk::bmp::detail::WriteU16;
using tk::bmp::detail::WriteU32;

void Append32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.resize(b.size() + 4);
  WriteU32(b.data() + b.size() - 4, v);
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const BmpFields& f) {
  std::vector<std::uint8_t> header(std::max<std::size_t>(f.headerSize, 124), 0);
  WriteU32(header.data(), f.headerSize);
  if (f.headerSize == 12) {
    WriteU16(header.data() + 4, static_cast<std::uint32_t>(f.width));
    WriteU16(header.data() + 6, static_cast<std::uint32_t>(f.height));
    WriteU16(header.data() + 8, f.planes);
    WriteU16(header.data() + 10, f.bitsPerPixel);
  } else {
    WriteU32(header.data() + 4, static_cast<std::uint32_t>(f.width));
    WriteU32(header.data() + 8, static_cast<std::uint32_t>(f.height));
    WriteU16(header.data() + 12, f.planes);
    WriteU16(header.data() + 14, f.bitsPerPixel);
    WriteU32(header.data() + 16, f.compression);
    WriteU32(header.data() + 20, static_cast<std::uint32_t>(f.pixels.size()));
    WriteU32(header.data() + 24, 3780);
    WriteU32(header.data() + 28, 3780);
    WriteU32(header.data() + 32, f.colorsUsed);
    if (f.headerSize >= 52)
      for (std::size_t i = 0; i < f.masks.size() && i < 4; ++i)
        WriteU32(header.data() + 40 + 4 * i, f.masks[i]);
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
  WriteU32(file.data() + 2, f.fileSizeField ? f.fileSizeField : static_cast<std::uint32_t>(file.size()));
  WriteU32(file.data() + 10, f.pixelOffset.value_or(static_cast<std::uint32_t>(offset)));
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
