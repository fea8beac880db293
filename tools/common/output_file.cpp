#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace tools {

namespace {

std::string Reason(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

}  // namespace

std::string WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string temporary = path + ".part";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return Reason(path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  const int writeErrno = errno;
  if (std::fclose(out) != 0 || !written) {
    if (!written) errno = writeErrno;
    const std::string reason = Reason(path);
    std::remove(temporary.c_str());
    return reason;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = Reason(path);
    std::remove(temporary.c_str());
    return reason;
  }
  return {};
}

std::string WriteOutputFile(const std::string& path, std::string_view text) {
  return WriteOutputFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

int RunGenerator(int argc, char** argv, const char* usage, std::string (*make)(const std::string& out)) {
  const char* name = argc > 0 ? argv[0] : "generator";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: %s %s\n", name, usage);
    return 2;
  }
  std::string failure;
  try {
    failure = make(argv[1]);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure.empty()) return 0;
  std::fprintf(stderr, "%s: %s\n", name, failure.c_str());
  return 1;
}

}  // namespace tools
