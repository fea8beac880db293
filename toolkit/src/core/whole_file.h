// Files the toolkit reads for itself: small ones whole, without the weight of C++ streams (the browser
// build carries every byte), and where the running program's own file is.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tk {

// The bytes of the file at `path`, read to its end (so also a /proc file, whose size says 0), or
// nullopt when it cannot be opened or read, or holds more than `limit` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit = std::size_t{16} << 20);

// The running program's file (from /proc/self/exe), or an empty path where the system does not say.
std::filesystem::path ExecutableFile();

}  // namespace tk
