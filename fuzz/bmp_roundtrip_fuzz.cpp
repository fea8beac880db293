// libFuzzer target: whatever tk::bmp::Decode accepts, encoded again in the way the input's last byte
// picks, decodes back to the same pixels.
#include <cstdint>
#include <span>

#include "codec/bmp.h"
#include "pixel_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tk::bmp::DecodeResult r = tk::bmp::Decode(std::span<const std::uint8_t>(data, size), fuzz::kMaxPixels);
  if (!r.ok() || r.picture.empty()) return 0;
  fuzz::CheckRoundTrip(r.picture, data[size - 1]);
  return 0;
}
