// Reading and checking BMP file and info headers, bit-field masks and palettes. The reasons for
// refusing a file are whole sentences in the user's language, numbers and names put in by placeholders.
#include "codec/bmp_format.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "codec/bmp.h"
#include "codec/byte_order.h"
#include "core/translation.h"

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

// `pattern` in the user's language with {1}, {2}... replaced by `args` (tk::Format, since Format in
// this namespace is what the headers describe).
std::string Reason(const char* pattern, std::initializer_list<std::string_view> args) {
  return tk::Format(Tr(pattern), args);
}

// Fills `channel` from a mask, or returns why the mask cannot be used: `notContiguous` with the mask
// for {1}.
std::string AnalyseMask(const char* notContiguous, std::uint32_t mask, ChannelMask& channel) {
  channel = {};
  if (mask == 0) return "";
  const int shift = std::countr_zero(mask);
  const std::uint32_t bits = mask >> shift;
  if ((bits & (bits + 1)) != 0) return Reason(notContiguous, {Hex(mask)});
  channel = {mask, shift, std::popcount(bits)};
  return "";
}

bool IsSupportedRgbBitCount(unsigned bpp) {
  return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32 || bpp == 64;
}

// Why a channel's mask cannot be used: its bits are not side by side.
// TRANSLATORS: {1} is the mask in hexadecimal, e.g. 0x00F0F000.
constexpr const char* kRedNotContiguous = TrNoop("the red mask {1} is not contiguous");
// TRANSLATORS: {1} is the mask in hexadecimal, e.g. 0x00F0F000.
constexpr const char* kGreenNotContiguous = TrNoop("the green mask {1} is not contiguous");
// TRANSLATORS: {1} is the mask in hexadecimal, e.g. 0x00F0F000.
constexpr const char* kBlueNotContiguous = TrNoop("the blue mask {1} is not contiguous");

// A picture in another format stored whole in place of the pixels.
// TRANSLATORS: {1} is the name of a picture format, JPEG or PNG.
constexpr const char* kEmbeddedPicture = TrNoop("embedded {1} pictures are not supported");

// What the file header and the info header say, before any of it is checked against the rest.
struct Header {
  HeaderKind kind = HeaderKind::kWindows;
  std::uint32_t headerSize = 0;
  std::uint32_t pixelOffset = 0;
  std::int64_t width = 0, height = 0;
  unsigned planes = 0, bpp = 0;
  std::uint32_t compression = kBiRgb, colorsUsed = 0;
};

// The signature and both headers' fields.
std::string ReadHeader(std::span<const std::uint8_t> file, Header& h) {
  if (file.size() < kFileHeaderSize + 4) return Tr("the file is too short to hold the bitmap headers");
  if (file[0] != 'B' || file[1] != 'M') return Tr("the file does not start with the bitmap signature \"BM\"");
  h.pixelOffset = ReadU32(&file[10]);
  h.headerSize = ReadU32(&file[14]);
  if (h.headerSize == 12) {
    h.kind = HeaderKind::kOs2v1;
  } else if (h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 || h.headerSize == 108 ||
             h.headerSize == 124) {
    h.kind = HeaderKind::kWindows;  // an OS/2 2.x header of these sizes reads the same for what we use
  } else if (h.headerSize >= 16 && h.headerSize <= 64) {
    h.kind = HeaderKind::kOs2v2;
  } else {
    return Reason(TrNoop("the bitmap header has an unknown size ({1} bytes)"),
                  {std::to_string(h.headerSize)});
  }
  if (file.size() - kFileHeaderSize < h.headerSize) return Tr("the file ends inside the bitmap header");
  const InfoHeader info(file.subspan(kFileHeaderSize, h.headerSize));
  if (h.kind == HeaderKind::kOs2v1) {
    h.width = info.u16(4);
    h.height = info.u16(6);
    h.planes = info.u16(8);
    h.bpp = info.u16(10);
  } else {
    h.width = static_cast<std::int32_t>(info.u32(4));
    h.height = static_cast<std::int32_t>(info.u32(8));
    h.planes = info.u16(12);
    h.bpp = info.u16(14);
    h.compression = info.u32(16);
    h.colorsUsed = info.u32(32);
  }
  return "";
}

// Planes, width, height and the pixel cap; fills the picture's size and row order.
std::string CheckSize(const Header& h, std::size_t maxPixels, Format& f) {
  if (h.planes != 1)
    return Reason(TrNoop("the plane count is {1} (it must be 1)"), {std::to_string(h.planes)});
  if (h.width <= 0)
    return Reason(TrNoop("the width is {1} (it must be positive)"), {std::to_string(h.width)});
  if (h.height == 0) return Tr("the height is 0");
  const std::int64_t height = h.height < 0 ? -h.height : h.height;
  if (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(height) > maxPixels)
    return Reason(TrNoop("the picture is too large ({1} x {2} pixels)"),
                  {std::to_string(h.width), std::to_string(height)});
  f.topDown = h.height < 0;
  f.width = static_cast<int>(h.width);
  f.height = static_cast<int>(height);
  f.bitsPerPixel = static_cast<int>(h.bpp);
  return "";
}

bool IsRle(Storage storage) {
  return storage == Storage::kRle4 || storage == Storage::kRle8 || storage == Storage::kRle24;
}

// The compression method against the bit count; fills the storage and how many bytes of masks follow
// a 40-byte header.
std::string CheckCompression(const Header& h, Format& f, std::size_t& masksAfterHeader) {
  const unsigned bpp = h.bpp;
  masksAfterHeader = 0;
  switch (h.compression) {
    case kBiRgb:
      if (!IsSupportedRgbBitCount(bpp))
        return Reason(TrNoop("a bit count of {1} per pixel is not supported"), {std::to_string(bpp)});
      f.storage = Storage::kRgb;
      break;
    case kBiRle8:
      if (bpp != 8)
        return Reason(TrNoop("RLE8 compression needs 8 bits per pixel, not {1}"), {std::to_string(bpp)});
      f.storage = Storage::kRle8;
      break;
    case kBiRle4:
      if (bpp != 4)
        return Reason(TrNoop("RLE4 compression needs 4 bits per pixel, not {1}"), {std::to_string(bpp)});
      f.storage = Storage::kRle4;
      break;
    case kBiBitFields:
    case kBiAlphaBitFields:
      if (h.kind == HeaderKind::kOs2v2)
        return h.compression == kBiBitFields ? Tr("OS/2 Huffman 1D compression is not supported")
                                             : Reason(TrNoop("the compression method {1} is not supported"),
                                                      {std::to_string(h.compression)});
      if (bpp != 16 && bpp != 32)
        return Reason(TrNoop("bit-field pixels need 16 or 32 bits, not {1}"), {std::to_string(bpp)});
      f.storage = Storage::kBitFields;
      if (h.headerSize == 40) masksAfterHeader = h.compression == kBiAlphaBitFields ? 16 : 12;
      break;
    case kBiJpeg:
      if (h.kind != HeaderKind::kOs2v2) return Reason(kEmbeddedPicture, {"JPEG"});
      if (bpp != 24)
        return Reason(TrNoop("RLE24 compression needs 24 bits per pixel, not {1}"), {std::to_string(bpp)});
      f.storage = Storage::kRle24;
      break;
    case kBiPng:
      return Reason(kEmbeddedPicture, {"PNG"});
    default:
      return Reason(TrNoop("the compression method {1} is not supported"), {std::to_string(h.compression)});
  }
  if (IsRle(f.storage) && f.topDown) return Tr("RLE pictures cannot be stored top-down (negative height)");
  return "";
}

// The channel masks: bit fields from the header (from 52 bytes on) or just after a 40-byte one, or the
// 16-bit 5-5-5 default. `tablesStart` is where the masks end and the palette may begin.
std::string ReadMasks(std::span<const std::uint8_t> file, const Header& h, std::size_t tablesStart,
                      Format& f) {
  if (tablesStart > file.size()) return Tr("the file ends inside the colour masks");
  if (f.storage == Storage::kBitFields) {
    const InfoHeader info(file.subspan(kFileHeaderSize, h.headerSize));
    const std::uint8_t* m = h.headerSize == 40 ? &file[kFileHeaderSize + 40] : nullptr;
    const std::uint32_t limit = h.bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const std::uint32_t r = (m ? ReadU32(m) : info.u32(40)) & limit;
    const std::uint32_t g = (m ? ReadU32(m + 4) : info.u32(44)) & limit;
    const std::uint32_t b = (m ? ReadU32(m + 8) : info.u32(48)) & limit;
    for (const std::string& reason :
         {AnalyseMask(kRedNotContiguous, r, f.red), AnalyseMask(kGreenNotContiguous, g, f.green),
          AnalyseMask(kBlueNotContiguous, b, f.blue)}) {
      if (!reason.empty()) return reason;
    }
  } else if (h.bpp == 16) {
    AnalyseMask(kRedNotContiguous, 0x7C00, f.red);
    AnalyseMask(kGreenNotContiguous, 0x03E0, f.green);
    AnalyseMask(kBlueNotContiguous, 0x001F, f.blue);
  }
  return "";
}

// The pixel offset and the palette between the tables and the pixels. The palette runs from the end
// of the headers to the pixel data at most, which is also how long an OS/2 1.x palette is (its header
// has no count); a count past what the bit count can index is cut to it.
std::string ReadPalette(std::span<const std::uint8_t> file, const Header& h, std::size_t tablesStart,
                        Format& f) {
  if (h.pixelOffset < tablesStart)
    return Reason(TrNoop("the pixel data offset ({1}) points into the headers"),
                  {std::to_string(h.pixelOffset)});
  const std::size_t entrySize = h.kind == HeaderKind::kOs2v1 ? 3 : 4;
  const std::size_t maxEntries = h.bpp <= 8 ? std::size_t{1} << h.bpp : 0;
  const std::size_t declared =
      std::min<std::size_t>(h.colorsUsed == 0 ? maxEntries : h.colorsUsed, maxEntries);
  if (h.pixelOffset > file.size()) {
    if (h.colorsUsed != 0 && tablesStart + declared * entrySize > file.size())
      return Tr("the file ends inside the palette");
    return Reason(TrNoop("the pixel data offset ({1}) lies past the end of the file"),
                  {std::to_string(h.pixelOffset)});
  }
  f.pixelOffset = h.pixelOffset;
  f.palette.fill(kUndefinedPixel);
  f.paletteSize = 0;
  if (h.bpp > 8) return "";
  const std::size_t room = (h.pixelOffset - tablesStart) / entrySize;
  const std::size_t count = std::min(declared, room);
  if (count == 0) return Tr("the palette is missing");
  const std::uint8_t* entry = &file[tablesStart];
  for (std::size_t i = 0; i < count; ++i, entry += entrySize)
    f.palette[i] = (Pixel{entry[2]} << 16) | (Pixel{entry[1]} << 8) | entry[0];
  f.paletteSize = static_cast<int>(count);
  return "";
}

// Bytes of one stored row of uncompressed pixels, padded to 4 bytes, and the bytes all rows need:
// the last row needs no padding, since some writers leave it out.
struct RowBytes {
  std::uint64_t stride = 0;
  std::uint64_t needed = 0;
};

RowBytes UncompressedRowBytes(std::uint64_t width, std::uint64_t height, unsigned bpp) {
  const std::uint64_t rowBits = width * bpp;
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  return {stride, stride * (height - 1) + (rowBits + 7) / 8};
}

// Uncompressed storage: every row in the file.
std::string CheckRows(std::span<const std::uint8_t> file, Format& f) {
  if (IsRle(f.storage)) return "";
  const RowBytes rows =
      UncompressedRowBytes(static_cast<std::uint64_t>(f.width), static_cast<std::uint64_t>(f.height),
                           static_cast<unsigned>(f.bitsPerPixel));
  const std::uint64_t present = file.size() - f.pixelOffset;
  if (rows.needed > present)
    return Reason(TrNoop("the pixel data is cut short ({1} bytes needed, {2} present)"),
                  {std::to_string(rows.needed), std::to_string(present)});
  f.rowStride = static_cast<std::size_t>(rows.stride);
  return "";
}

}  // namespace

std::string ParseFormat(std::span<const std::uint8_t> file, std::size_t maxPixels, Format& f) {
  Header h;
  std::size_t masksAfterHeader = 0;
  std::string reason = ReadHeader(file, h);
  if (reason.empty()) reason = CheckSize(h, maxPixels, f);
  if (reason.empty()) reason = CheckCompression(h, f, masksAfterHeader);
  const std::size_t tablesStart = kFileHeaderSize + h.headerSize + masksAfterHeader;
  if (reason.empty()) reason = ReadMasks(file, h, tablesStart, f);
  if (reason.empty()) reason = ReadPalette(file, h, tablesStart, f);
  if (reason.empty()) reason = CheckRows(file, f);
  return reason;
}

std::uint64_t BytesToRead(std::span<const std::uint8_t> head) {
  Header h;
  Format f;
  std::size_t masksAfterHeader = 0;
  if (!ReadHeader(head, h).empty() || !CheckSize(h, kMaxPixels, f).empty() ||
      !CheckCompression(h, f, masksAfterHeader).empty())
    return head.size();  // refused from the headers alone
  const auto width = static_cast<std::uint64_t>(f.width), height = static_cast<std::uint64_t>(f.height);
  const std::uint64_t pixelBytes =
      IsRle(f.storage) ? kMaxRleBytesPerPixel * width * height + kMaxRleBytesPerRow * height + 2
                       : UncompressedRowBytes(width, height, h.bpp).stride * height;
  const std::uint64_t tablesEnd = kFileHeaderSize + h.headerSize + masksAfterHeader;
  return std::max<std::uint64_t>(h.pixelOffset, tablesEnd) + pixelBytes;
}

}  // namespace tk::bmp::detail
