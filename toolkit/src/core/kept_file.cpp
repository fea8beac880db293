// Kept files: the folder, the write through a new file and a rename, the checked read.
#include "core/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tk {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Makes `folder` and the folders above it that are missing, each for the user alone.
std::optional<std::string> MakeFolders(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (auto why = MakeFolders(folder.parent_path())) return why;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return ErrnoText(errno);
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::filesystem::path KeptFolder(const std::string& program) {
  std::filesystem::path base;
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::filesystem::path(home) / ".local" / "state";
  } else {
    return {};
  }
  return base / "desktop-trio" / program;
}

std::filesystem::path AsidePath(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".unreadable";
  return aside;
}

std::optional<std::string> WriteKeptFile(const std::filesystem::path& path, std::string_view bytes, bool sync) {
  if (path.empty()) return std::string("no folder to keep it in (neither XDG_STATE_HOME nor HOME is set)");
  if (auto why = MakeFolders(path.parent_path())) return why;
  // The new file's name is made unique by mkstemp, so two windows of one program never write into the
  // same file; the rename puts one of them whole in place.
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".new-XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoText(errno);
  bool ok = WriteAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return ErrnoText(error);
  }
  // The rename itself reaches the disk with its folder.
  if (!sync) return std::nullopt;
  if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

void RemoveKeptFile(const std::filesystem::path& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

KeptRead ReadKeptFile(const std::filesystem::path& path, std::size_t limit,
                      const std::function<std::optional<std::string>(std::string_view)>& check) {
  KeptRead result;
  if (path.empty()) return result;
  const auto setAside = [&](std::string reason) {
    result.outcome = KeptRead::Outcome::SetAside;
    result.reason = std::move(reason);
    result.bytes.clear();
    result.asidePath = AsidePath(path);
    if (::rename(path.c_str(), result.asidePath.c_str()) != 0) {
      // A file that cannot be moved aside is removed, so that it does not stop every later start.
      const int error = errno;
      ::unlink(path.c_str());
      result.asidePath.clear();
      result.reason += "; it could not be set aside (" + ErrnoText(error) + ")";
    }
    return result;
  };
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return result;
    return setAside(ErrnoText(errno));
  }
  if (!S_ISREG(st.st_mode)) return setAside("not a regular file");
  if (static_cast<std::uintmax_t>(st.st_size) > limit) return setAside("larger than " + std::to_string(limit) + " bytes");
  // O_NONBLOCK and O_NOFOLLOW: something swapped in since the lstat neither waits nor leads elsewhere.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return setAside(ErrnoText(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return setAside("not a regular file");
  }
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return setAside(ErrnoText(error));
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      ::close(fd);
      return setAside("larger than " + std::to_string(limit) + " bytes");
    }
    bytes.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (auto why = check(bytes)) return setAside(*why);
  result.outcome = KeptRead::Outcome::Read;
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace tk
