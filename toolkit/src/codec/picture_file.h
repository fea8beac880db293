// Reading a BMP file from disk into a surface: the codec's one contact with the file system.
#pragma once
#include <filesystem>
#include <string>

#include "raster/surface.h"

namespace tk {

// Reads and decodes `file`. Errors name `shownName` (the path as the program gave it): EInOutError
// "Cannot open file "<name>": <reason>", EInvalidGraphic "File "<name>" is not a valid bitmap: <reason>".
// A zero-length file gives an empty picture.
Surface LoadBmpFile(const std::filesystem::path& file, const std::string& shownName);

}  // namespace tk
