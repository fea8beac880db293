// Reading a BMP file with POSIX calls (so failures carry the system's reason) and decoding it from a
// read-only mapping of just the bytes its headers promise.
#include "codec/picture_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

#include "codec/bmp.h"
#include "codec/bmp_format.h"
#include "codec/mapped_read.h"
#include "core/error.h"
#include "core/translation.h"

namespace tk {
namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& shownName, const std::string& why) {
  throw EInOutError(Format(Tr("Cannot open file \"{1}\": {2}"), {shownName, why}));
}

[[noreturn]] void ThrowInvalid(const std::string& shownName, const std::string& reason) {
  throw EInvalidGraphic(Format(Tr("File \"{1}\" is not a valid bitmap: {2}"), {shownName, reason}));
}

// The system's reason for `error`, in the user's language when the catalogue has it (the programs run
// in the C locale, where the system says it in English). These are the ones a picture file meets most.
[[maybe_unused]] constexpr const char* kCommonReasons[] = {
    TrNoop("No such file or directory"), TrNoop("Permission denied"), TrNoop("Is a directory"),
    TrNoop("Not a directory"), TrNoop("File name too long"), TrNoop("Too many levels of symbolic links")};
std::string SystemReason(int error) { return Tr(std::strerror(error)); }

// Why something that is not a regular file is not read.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return SystemReason(EISDIR);
  if (S_ISFIFO(mode)) return Tr("it is a pipe (FIFO), not a file");
  if (S_ISSOCK(mode)) return Tr("it is a socket, not a file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Tr("it is a device, not a file");
  return Tr("it is not a regular file");
}

// The reason open() failed. Opening a socket fails with "No such device or address"; say what it is.
std::string OpenFailure(const std::filesystem::path& file, int error) {
  struct stat info {};
  if (error == ENXIO && ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return NotAFile(info.st_mode);
  return SystemReason(error);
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

// Reads up to `size` bytes from the start of the file; fewer only at its end.
std::size_t ReadHead(int fd, std::uint8_t* into, std::size_t size, const std::string& shownName) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(shownName, SystemReason(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// A private read-only mapping of a file's first bytes.
class Mapping {
 public:
  Mapping(int fd, std::size_t size, const std::string& shownName) : size_(size) {
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      if (errno == ENOMEM) throw std::bad_alloc();
      ThrowCannotOpen(shownName, SystemReason(errno));
    }
    data_ = static_cast<const std::uint8_t*>(at);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() { ::munmap(const_cast<std::uint8_t*>(data_), size_); }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_;
};

std::atomic<std::uint64_t> bytesMapped{0}, bytesRead{0};
const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

Surface Load(const std::filesystem::path& file, const std::string& shownName) {
#ifdef __EMSCRIPTEN__
  // Node's file system drops O_NONBLOCK, so a FIFO would block the open: look first.
  if (struct stat first {}; ::stat(file.c_str(), &first) == 0 && !S_ISREG(first.st_mode))
    ThrowCannotOpen(shownName, NotAFile(first.st_mode));
#endif
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; a regular file ignores the flag.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) ThrowCannotOpen(shownName, OpenFailure(file, errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowCannotOpen(shownName, SystemReason(errno));
  if (!S_ISREG(info.st_mode)) ThrowCannotOpen(shownName, NotAFile(info.st_mode));
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  if (fileSize == 0) return Surface();

  // The headers say how much of the file the picture can need; nothing past that is mapped or read.
  std::array<std::uint8_t, bmp::detail::kHeadBytes> head;
  const std::size_t headSize =
      ReadHead(fd.get(), head.data(),
               static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, head.size())), shownName);
  bytesRead += headSize;
  if (headSize == 0) return Surface();  // emptied since fstat
  const std::uint64_t wanted = std::min(fileSize, bmp::detail::BytesToRead({head.data(), headSize}));
  if (wanted > SIZE_MAX) throw std::bad_alloc();  // a 32-bit address space cannot hold it
  const Mapping mapping(fd.get(), static_cast<std::size_t>(wanted), shownName);
  bytesMapped += wanted;

  // Pages of the file the decoder has gone past are let go as it goes, so a large picture holds its
  // decoded pixels and a few megabytes of the file, not the whole file as well.
  std::size_t released = 0;
  const std::function<void(std::size_t)> letGo = [&](std::size_t upTo) {
    const std::size_t end = upTo / pageSize * pageSize;
    if (end <= released) return;
#ifndef __EMSCRIPTEN__  // there the mapping is a copy in the module's memory, which it never returns
    ::madvise(const_cast<std::uint8_t*>(mapping.bytes().data()) + released, end - released, MADV_DONTNEED);
#endif
    released = end;
  };
  bmp::DecodeResult decoded;
  const bool intact = ReadMapped(mapping.bytes(), [&](std::span<const std::uint8_t> bytes) {
    decoded = bmp::Decode(bytes, bmp::kMaxPixels, letGo);
  });
  if (!intact) ThrowCannotOpen(shownName, Tr("the file was cut short while it was read"));
  if (!decoded.ok()) ThrowInvalid(shownName, decoded.error);
  return std::move(decoded.picture);
}

std::string NotEnoughMemory(const std::string& shownName) {
  return Format(Tr("Cannot load file \"{1}\": not enough memory"), {shownName});
}

}  // namespace

PictureFileCounts CountPictureFileBytes() { return {bytesMapped.load(), bytesRead.load()}; }

Surface LoadBmpFile(const std::filesystem::path& file, const std::string& shownName) {
  try {
    return Load(file, shownName);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(NotEnoughMemory(shownName));
  } catch (const EOutOfResources&) {  // the picture's memory could not be had
    throw EOutOfResources(NotEnoughMemory(shownName));
  }
}

}  // namespace tk
