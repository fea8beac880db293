// Small files read whole, without the weight of C++ streams (the browser build carries every byte).
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace tk {

// The bytes of the file at `path`, read to its end (so also a /proc file, whose size says 0), or
// nullopt when it cannot be opened or read, or holds more than `limit` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit = std::size_t{16} << 20);

}  // namespace tk
