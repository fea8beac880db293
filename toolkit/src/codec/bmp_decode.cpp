// Decode: headers checked first, then the pixel memory, then rows or runs.
#include <algorithm>

#include "codec/bmp.h"
#include "codec/bmp_format.h"
#include "codec/bmp_rle.h"
#include "codec/bmp_rows.h"

namespace tk::bmp {

DecodeResult Decode(std::span<const std::uint8_t> bytes) { return Decode(bytes, kMaxPixels); }

DecodeResult Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
  return Decode(bytes, maxPixels, {});
}

DecodeResult Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels,
                    const std::function<void(std::size_t)>& consumed) {
  DecodeResult result;
  if (bytes.empty()) return result;
  detail::Format format;
  result.error = detail::ParseFormat(bytes, std::min(maxPixels, kMaxPixels), format);
  if (!result.error.empty()) return result;
  if (consumed) format.consumed = &consumed;
  switch (format.storage) {
    case detail::Storage::kRgb:
    case detail::Storage::kBitFields:
      // Every row is in the file (ParseFormat checked) and every pixel gets written.
      result.picture = Surface::uninitialized(format.width, format.height);
      detail::DecodeRows(bytes, format, result.picture);
      break;
    case detail::Storage::kRle4:
    case detail::Storage::kRle8:
    case detail::Storage::kRle24: {
      // Runs may leave most of the picture undefined (0). A large picture gets fresh zero pages that
      // cost nothing until written; a small one is cleared by the decoder where runs skip, so no pixel
      // is written twice.
      const bool fresh = Surface::zeroedIsFresh(format.width, format.height);
      result.picture = fresh ? Surface::zeroed(format.width, format.height)
                             : Surface::uninitialized(format.width, format.height);
      detail::DecodeRle(bytes.subspan(format.pixelOffset), format, result.picture, !fresh);
      break;
    }
  }
  return result;
}

}  // namespace tk::bmp
