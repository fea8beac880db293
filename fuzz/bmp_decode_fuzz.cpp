// libFuzzer target: tk::bmp::Decode on arbitrary bytes, and an encode/decode round trip of what it accepts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "codec/bmp.h"
#include "core/error.h"

// ASan fills fresh allocations with 0xBE bytes, but only their first 4 KiB by default. Filling all of
// each lets the check below see any pixel the decoder failed to write: 0xBEBEBEBE is no 0x00RRGGBB.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=4294967295"; }

namespace {

// A few bytes of RLE may describe 2^28 pixels, which the decoder rightly fills; a lower cap keeps each
// run fast (fresh pages and instrumented fills dominate otherwise) without leaving any code path out.
constexpr std::size_t kMaxDecodePixels = std::size_t{1} << 18;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SamePixels(const tk::Surface& a, const tk::Surface& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.pixelCount() * sizeof(tk::Pixel)) == 0;
}

std::vector<std::uint8_t> EncodeSomehow(const tk::Surface& p, std::uint8_t choice) {
  switch (choice % 4) {
    case 0:
      return tk::bmp::Encode(p, 24);
    case 1:
      return tk::bmp::Encode(p, 32);
    case 2:
      return tk::bmp::Encode(p, 8);
    default:
      return tk::bmp::EncodeRle8(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tk::bmp::DecodeResult r =
      tk::bmp::Decode(std::span<const std::uint8_t>(data, size), kMaxDecodePixels);
  if (!r.ok()) {
    Check(r.picture.empty());
    return 0;
  }
  const tk::Surface& p = r.picture;
  Check(size == 0 || !p.empty());
  if (p.empty()) return 0;
  for (std::size_t i = 0; i < p.pixelCount(); ++i) Check((p.data()[i] >> 24) == 0);  // every pixel written

  std::vector<std::uint8_t> encoded;
  try {
    encoded = EncodeSomehow(p, data[size - 1]);
  } catch (const tk::Exception&) {
    Check(data[size - 1] % 4 >= 2);  // only the palette encodings refuse (more than 256 colours)
    return 0;
  }
  const tk::bmp::DecodeResult again = tk::bmp::Decode(encoded);
  Check(again.ok() && SamePixels(again.picture, p));
  return 0;
}
