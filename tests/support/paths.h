// Where tests find shared material (the public BMP suite) and the source tree.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tk_test {

// The folder that holds bmpsuite/ (beside the project, as CI lays it out).
std::filesystem::path SharedDir();
std::filesystem::path SourceDir();
// A fresh empty folder for one test's files, removed at exit.
std::filesystem::path TempDir();
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes);

}  // namespace tk_test
