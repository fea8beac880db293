// libFuzzer target: tk::bmp::Decode on arbitrary bytes. A refusal leaves no picture; an accepted file
// gives a picture with every pixel written.
#include <cstdint>
#include <span>

#include "codec/bmp.h"
#include "pixel_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tk::bmp::DecodeResult r = tk::bmp::Decode(std::span<const std::uint8_t>(data, size), fuzz::kMaxPixels);
  if (!r.ok()) {
    fuzz::Check(r.picture.empty());
    return 0;
  }
  fuzz::Check(size == 0 || !r.picture.empty());
  fuzz::Check(fuzz::EveryPixelWritten(r.picture));
  return 0;
}
