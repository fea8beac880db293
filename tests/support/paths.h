// Where tests find their data (the public BMP suite in tests/data) and the source tree.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tk_test {

// The folder that holds bmpsuite/: the project's own tests/data.
std::filesystem::path DataDir();
std::filesystem::path SourceDir();
// A fresh empty folder for one test's files, removed at exit.
std::filesystem::path TempDir();
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes);

}  // namespace tk_test
