// Placeholder until the BMP codec lands.
#include "codec/bmp.h"

#include "core/error.h"

namespace tk::bmp {
DecodeResult Decode(std::span<const std::uint8_t> bytes) {
  DecodeResult r;
  if (!bytes.empty()) r.error = "decoder not built";
  return r;
}
std::vector<std::uint8_t> Encode(const Surface&, int) { throw Exception("encoder not built"); }
}  // namespace tk::bmp
