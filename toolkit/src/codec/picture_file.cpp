// Reading a BMP file whole with POSIX calls (so failures carry the system's reason) and decoding it.
#include "codec/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "codec/bmp.h"
#include "core/error.h"

namespace tk {
namespace {

// A BMP file's size field has 32 bits, so no valid file is larger; this also bounds what a special
// file such as /dev/zero can make us read.
constexpr std::size_t kMaxFileBytes = std::size_t{0xFFFFFFFF};

[[noreturn]] void ThrowCannotOpen(const std::string& shownName, int error) {
  throw EInOutError("Cannot open file \"" + shownName + "\": " + std::strerror(error));
}

[[noreturn]] void ThrowInvalid(const std::string& shownName, const std::string& reason) {
  throw EInvalidGraphic("File \"" + shownName + "\" is not a valid bitmap: " + reason);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The bytes of a whole file, in memory that is not zeroed first (the read overwrites it).
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

FileBytes ReadWholeFile(const std::filesystem::path& file, const std::string& shownName) {
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowCannotOpen(shownName, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowCannotOpen(shownName, errno);
  if (S_ISDIR(info.st_mode)) ThrowCannotOpen(shownName, EISDIR);
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes)
    ThrowInvalid(shownName, "the file is larger than 4 GiB");

  // Ask for one byte more than the size, so a file that has not grown is read to its end in one pass.
  std::size_t capacity =
      S_ISREG(info.st_mode) && info.st_size > 0
          ? std::min<std::size_t>(static_cast<std::size_t>(info.st_size), kMaxFileBytes) + 1
          : 64 * 1024;
  FileBytes bytes{std::make_unique_for_overwrite<std::uint8_t[]>(capacity), 0};
  for (;;) {
    if (bytes.size == capacity) {
      if (capacity > kMaxFileBytes) ThrowInvalid(shownName, "the file is larger than 4 GiB");
      const std::size_t grown = std::min(capacity * 2, kMaxFileBytes + 1);
      auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
      std::memcpy(larger.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(larger);
      capacity = grown;
    }
    const ssize_t got = ::read(fd.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(shownName, errno);
    }
    if (got == 0) return bytes;
    bytes.size += static_cast<std::size_t>(got);
  }
}

}  // namespace

Surface LoadBmpFile(const std::filesystem::path& file, const std::string& shownName) {
  const FileBytes bytes = ReadWholeFile(file, shownName);
  bmp::DecodeResult decoded = bmp::Decode({bytes.data.get(), bytes.size});
  if (!decoded.ok()) ThrowInvalid(shownName, decoded.error);
  return std::move(decoded.picture);
}

}  // namespace tk
