// Reading a BMP file from disk into a surface: the codec's one contact with the file system.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "raster/surface.h"

namespace tk {

// Reads and decodes `file`. Errors name `shownName` (the path as the program gave it): EInOutError
// "Cannot open file "<name>": <reason>", EInvalidGraphic "File "<name>" is not a valid bitmap: <reason>",
// EOutOfResources "Cannot load file "<name>": not enough memory". A zero-length file gives an empty
// picture.
//
// Only regular files are read: a FIFO, socket, device or directory is refused at once, never waited
// on. The file is mapped, not copied, and only as far as its headers say the picture can reach, so
// whatever follows the picture costs nothing. A file cut short while it is read is refused.
Surface LoadBmpFile(const std::filesystem::path& file, const std::string& shownName);

// Bytes of picture files mapped and read so far by this process, for tests that check loading stays
// within what a file's headers promise.
struct PictureFileCounts {
  std::uint64_t mapped = 0;
  std::uint64_t read = 0;
};
PictureFileCounts CountPictureFileBytes();

}  // namespace tk
