// Builds BMP files field by field, so decoder tests state exactly which bytes they feed in.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tk_test {

// The fields of a BMP file. Defaults make a valid 1 x 1, 24-bit, bottom-up file once `pixels` is set.
struct BmpFields {
  std::uint32_t headerSize = 40;  // 12 writes the OS/2 1.x layout (16-bit sizes, 3-byte palette entries)
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t fileSizeField = 0;  // 0: the real size
  // Inside the header from byte 40 when it is 52 bytes or more, otherwise right after it.
  std::vector<std::uint32_t> masks;
  std::vector<std::uint32_t> palette;        // 0x00RRGGBB, written B, G, R (, 0)
  std::uint32_t gap = 0;                     // unused bytes between the palette and the pixels
  std::optional<std::uint32_t> pixelOffset;  // default: where the pixels really start
  std::vector<std::uint8_t> pixels;
};

std::vector<std::uint8_t> BuildBmp(const BmpFields& fields);

// Rows of pixel bytes, each padded with zeros to a multiple of 4 bytes, in the order given.
std::vector<std::uint8_t> PaddedRows(const std::vector<std::vector<std::uint8_t>>& rows);

}  // namespace tk_test
