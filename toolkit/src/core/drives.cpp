// Windows drive paths onto the drive folder, matching names without regard to case.
#include "core/drives.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/translation.h"
#include "core/whole_file.h"

#ifndef TK_SOURCE_DRIVES
#define TK_SOURCE_DRIVES ""
#endif
#ifndef TK_INSTALLED_DRIVES
#define TK_INSTALLED_DRIVES "share/drives"
#endif

namespace fs = std::filesystem;

namespace tk {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The entry of `dir` named `name`: the exact spelling when it is there, otherwise of the names equal
// without regard to case the first in byte order, so the choice never depends on directory order.
fs::path MatchEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return dir / name;
  const std::string wanted = Lower(name);
  std::optional<std::string> first;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (Lower(entry) == wanted && (!first || entry < *first)) first = std::move(entry);
  }
  return dir / first.value_or(name);
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EInOutError(Format(Tr("Cannot open file \"{1}\": {2}"), {path, why}));
}

}  // namespace

fs::path DriveRoot() {
  if (const char* env = std::getenv("DRIVE_ROOT"); env && *env) return fs::path(env);
  std::error_code ec;
  const fs::path installed = ExecutableFile().parent_path().parent_path() / TK_INSTALLED_DRIVES;
  if (fs::is_directory(installed, ec)) return installed;
  return fs::path(TK_SOURCE_DRIVES);
}

fs::path ResolveDrivePath(const std::string& windowsPath) {
  return ResolveDrivePath(windowsPath, DriveRoot());
}

bool IsDrivePath(const std::string& name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

fs::path ResolveFileName(const std::string& name) {
  if (IsDrivePath(name)) return ResolveDrivePath(name);
  if (name.find('\0') != std::string::npos) Refuse(name, Tr("the path holds a NUL character"));
  return fs::path(name);
}

fs::path ResolveDrivePath(const std::string& windowsPath, const fs::path& root) {
  if (!IsDrivePath(windowsPath)) Refuse(windowsPath, Tr("not a drive path"));
  std::vector<std::string> names;
  names.push_back(
      std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])))));
  std::string current;
  for (std::size_t i = 2; i <= windowsPath.size(); ++i) {
    const char c = i < windowsPath.size() ? windowsPath[i] : '\\';
    if (c == '\\' || c == '/') {
      if (current == "..") Refuse(windowsPath, Tr("the path leaves the drive"));
      if (!current.empty() && current != ".") names.push_back(current);
      current.clear();
    } else if (c == '\0') {
      Refuse(windowsPath, Tr("the path holds a NUL character"));
    } else {
      current += c;
    }
  }
  fs::path resolved = root;
  for (const auto& name : names) resolved = MatchEntry(resolved, name);
  return resolved;
}

}  // namespace tk
