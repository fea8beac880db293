// Reading and checking BMP file and info headers, bit-field masks and palettes.
#include "codec/bmp_format.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "codec/bmp.h"
#include "codec/byte_order.h"

namespace tk::bmp::detail {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Values of the compression field.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;  // OS/2 2.x: Huffman 1D
constexpr std::uint32_t kBiJpeg = 4;       // OS/2 2.x: RLE24
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitFields = 6;  // Windows CE

enum class HeaderKind { kOs2v1, kOs2v2, kWindows };

// The info header. Fields past a shortened OS/2 2.x header count as zero.
class InfoHeader {
 public:
  explicit InfoHeader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint32_t u32(std::size_t at) const { return at + 4 <= bytes_.size() ? ReadU32(&bytes_[at]) : 0; }
  std::uint16_t u16(std::size_t at) const { return at + 2 <= bytes_.size() ? ReadU16(&bytes_[at]) : 0; }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// Fills `channel` from a mask, or returns why the mask cannot be used.
std::string AnalyseMask(const char* name, std::uint32_t mask, ChannelMask& channel) {
  channel = {};
  if (mask == 0) return "";
  const int shift = std::countr_zero(mask);
  const std::uint32_t bits = mask >> shift;
  if ((bits & (bits + 1)) != 0)
    return std::string("the ") + name + " mask " + Hex(mask) + " is not contiguous";
  channel = {mask, shift, std::popcount(bits)};
  return "";
}

bool IsSupportedRgbBitCount(unsigned bpp) {
  return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32 || bpp == 64;
}

std::string BitCountReason(unsigned bpp) {
  return "a bit count of " + std::to_string(bpp) + " per pixel is not supported";
}

std::string NeedsBitCount(const char* what, unsigned needed, unsigned bpp) {
  return std::string(what) + " needs " + std::to_string(needed) + " bits per pixel, not " +
         std::to_string(bpp);
}

}  // namespace

std::string ParseFormat(std::span<const std::uint8_t> file, std::size_t maxPixels, Format& f) {
  if (file.size() < kFileHeaderSize + 4) return "the file is too short to hold the bitmap headers";
  if (file[0] != 'B' || file[1] != 'M') return "the file does not start with the bitmap signature \"BM\"";
  const std::uint32_t pixelOffset = ReadU32(&file[10]);
  const std::uint32_t headerSize = ReadU32(&file[14]);

  HeaderKind kind;
  if (headerSize == 12) {
    kind = HeaderKind::kOs2v1;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
             headerSize == 124) {
    kind = HeaderKind::kWindows;  // an OS/2 2.x header of these sizes reads the same for what we use
  } else if (headerSize >= 16 && headerSize <= 64) {
    kind = HeaderKind::kOs2v2;
  } else {
    return "the bitmap header has an unknown size (" + std::to_string(headerSize) + " bytes)";
  }
  if (file.size() - kFileHeaderSize < headerSize) return "the file ends inside the bitmap header";
  const InfoHeader h(file.subspan(kFileHeaderSize, headerSize));

  std::int64_t width, height;
  unsigned planes, bpp;
  std::uint32_t compression = kBiRgb, colorsUsed = 0;
  if (kind == HeaderKind::kOs2v1) {
    width = h.u16(4);
    height = h.u16(6);
    planes = h.u16(8);
    bpp = h.u16(10);
  } else {
    width = static_cast<std::int32_t>(h.u32(4));
    height = static_cast<std::int32_t>(h.u32(8));
    planes = h.u16(12);
    bpp = h.u16(14);
    compression = h.u32(16);
    colorsUsed = h.u32(32);
  }
  if (planes != 1) return "the plane count is " + std::to_string(planes) + " (it must be 1)";
  if (width <= 0) return "the width is " + std::to_string(width) + " (it must be positive)";
  if (height == 0) return "the height is 0";
  f.topDown = height < 0;
  height = height < 0 ? -height : height;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
    return "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  f.bitsPerPixel = static_cast<int>(bpp);

  std::size_t masksAfterHeader = 0;  // bytes of masks between a 40-byte header and the palette
  switch (compression) {
    case kBiRgb:
      if (!IsSupportedRgbBitCount(bpp)) return BitCountReason(bpp);
      f.storage = Storage::kRgb;
      break;
    case kBiRle8:
      if (bpp != 8) return NeedsBitCount("RLE8 compression", 8, bpp);
      f.storage = Storage::kRle8;
      break;
    case kBiRle4:
      if (bpp != 4) return NeedsBitCount("RLE4 compression", 4, bpp);
      f.storage = Storage::kRle4;
      break;
    case kBiBitFields:
    case kBiAlphaBitFields:
      if (kind == HeaderKind::kOs2v2)
        return compression == kBiBitFields ? "OS/2 Huffman 1D compression is not supported"
                                           : "the compression method 6 is not supported";
      if (bpp != 16 && bpp != 32) return "bit-field pixels need 16 or 32 bits, not " + std::to_string(bpp);
      f.storage = Storage::kBitFields;
      if (headerSize == 40) masksAfterHeader = compression == kBiAlphaBitFields ? 16 : 12;
      break;
    case kBiJpeg:
      if (kind != HeaderKind::kOs2v2) return "embedded JPEG pictures are not supported";
      if (bpp != 24) return NeedsBitCount("RLE24 compression", 24, bpp);
      f.storage = Storage::kRle24;
      break;
    case kBiPng:
      return "embedded PNG pictures are not supported";
    default:
      return "the compression method " + std::to_string(compression) + " is not supported";
  }
  const bool rle = f.storage == Storage::kRle4 || f.storage == Storage::kRle8 || f.storage == Storage::kRle24;
  if (rle && f.topDown) return "RLE pictures cannot be stored top-down (negative height)";

  // Masks: in the header from 52 bytes on, otherwise just after a 40-byte header.
  const std::size_t tablesStart = kFileHeaderSize + headerSize + masksAfterHeader;
  if (tablesStart > file.size()) return "the file ends inside the colour masks";
  if (f.storage == Storage::kBitFields) {
    const std::uint8_t* m = headerSize == 40 ? &file[kFileHeaderSize + 40] : nullptr;
    const std::uint32_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const std::uint32_t r = (m ? ReadU32(m) : h.u32(40)) & limit;
    const std::uint32_t g = (m ? ReadU32(m + 4) : h.u32(44)) & limit;
    const std::uint32_t b = (m ? ReadU32(m + 8) : h.u32(48)) & limit;
    for (const std::string& reason :
         {AnalyseMask("red", r, f.red), AnalyseMask("green", g, f.green), AnalyseMask("blue", b, f.blue)}) {
      if (!reason.empty()) return reason;
    }
  } else if (bpp == 16) {
    AnalyseMask("red", 0x7C00, f.red);
    AnalyseMask("green", 0x03E0, f.green);
    AnalyseMask("blue", 0x001F, f.blue);
  }

  if (pixelOffset < tablesStart)
    return "the pixel data offset (" + std::to_string(pixelOffset) + ") points into the headers";
  // The palette runs from the end of the headers to the pixel data at most, which is also how long an
  // OS/2 1.x palette is (its header has no count).
  const std::size_t entrySize = kind == HeaderKind::kOs2v1 ? 3 : 4;
  const std::size_t maxEntries = bpp <= 8 ? std::size_t{1} << bpp : 0;
  const std::size_t declared = std::min<std::size_t>(colorsUsed == 0 ? maxEntries : colorsUsed, maxEntries);
  if (pixelOffset > file.size()) {
    if (colorsUsed != 0 && tablesStart + declared * entrySize > file.size())
      return "the file ends inside the palette";
    return "the pixel data offset (" + std::to_string(pixelOffset) + ") lies past the end of the file";
  }
  f.pixelOffset = pixelOffset;

  f.palette.fill(kUndefinedPixel);
  f.paletteSize = 0;
  if (bpp <= 8) {
    const std::size_t room = (pixelOffset - tablesStart) / entrySize;
    const std::size_t count = std::min(declared, room);
    if (count == 0) return "the palette is missing";
    const std::uint8_t* entry = &file[tablesStart];
    for (std::size_t i = 0; i < count; ++i, entry += entrySize)
      f.palette[i] = (Pixel{entry[2]} << 16) | (Pixel{entry[1]} << 8) | entry[0];
    f.paletteSize = static_cast<int>(count);
  }

  if (!rle) {
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bpp;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row needs no padding: some writers leave it out.
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(height - 1) + (rowBits + 7) / 8;
    const std::uint64_t present = file.size() - pixelOffset;
    if (needed > present)
      return "the pixel data is cut short (" + std::to_string(needed) + " bytes needed, " +
             std::to_string(present) + " present)";
    f.rowStride = static_cast<std::size_t>(stride);
  }
  return "";
}

}  // namespace tk::bmp::detail
