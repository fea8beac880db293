// The fuzz targets' checks over whole pictures.
#include "pixel_checks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/bmp.h"
#include "core/error.h"

// ASan fills fresh allocations with 0xBE bytes, but only their first 4 KiB by default. Filling all of
// each lets EveryPixelWritten see any pixel the decoder failed to write: 0xBEBEBEBE is no 0x00RRGGBB.
// A 16 MiB quarantine still holds everything a run frees (a capped picture is 64 KiB) for use-after-free
// checks, and lets freed memory come back warm: with the default 256 MiB, every run's picture landed in
// fresh pages and their faults were a third of the time.
extern "C" const char* __asan_default_options() {
  return "max_malloc_fill_size=4294967295:quarantine_size_mb=16";
}

namespace fuzz {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool EveryPixelWritten(const tk::Surface& picture) {
  const tk::Pixel* p = picture.data();
  tk::Pixel high = 0;
  for (std::size_t i = 0; i < picture.pixelCount(); ++i) high |= p[i];
  return (high >> 24) == 0;
}

bool SamePixels(const tk::Surface& a, const tk::Surface& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.pixelCount() * sizeof(tk::Pixel)) == 0;
}

void CheckRoundTrip(const tk::Surface& picture, std::uint8_t choice) {
  std::vector<std::uint8_t> encoded;
  try {
    switch (choice % 4) {
      case 0:
        encoded = tk::bmp::Encode(picture, 24);
        break;
      case 1:
        encoded = tk::bmp::Encode(picture, 32);
        break;
      case 2:
        encoded = tk::bmp::Encode(picture, 8);
        break;
      default:
        encoded = tk::bmp::EncodeRle8(picture);
        break;
    }
  } catch (const tk::Exception&) {
    Check(choice % 4 >= 2);  // only the palette encodings refuse (more than 256 colours)
    return;
  }
  const tk::bmp::DecodeResult again = tk::bmp::Decode(encoded);
  Check(again.ok() && SamePixels(again.picture, picture));
}

}  // namespace fuzz
