// Deciding what a drop on a form names: one local file, or a message saying why not.
#include "ui/dropped_file.h"

#include <sys/stat.h>

#include <cctype>

#include "core/error.h"
#include "core/translation.h"

namespace tk {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text as a box shows it: one line, and not more of it than a box can hold.
std::string Quoted(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  constexpr std::size_t kShown = 60;
  if (text.size() > kShown) {
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
    text = text.substr(0, cut) + "...";
  }
  return "\"" + text + "\"";
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string LocalPathOfUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  // Scheme and host are case-insensitive ("FILE://LOCALHOST/x" names the same file); the path is not.
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  if (uri.size() <= kScheme.size() || lower(uri.substr(0, kScheme.size())) != kScheme) return "";
  std::string rest = uri.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return "";
  const std::string host = rest.substr(0, slash);
  if (!host.empty() && lower(host) != "localhost") return "";  // a file on another machine
  std::string path;
  for (std::size_t i = slash; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
      const char c = static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
      if (c == '\0') return "";
      path += c;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::string DroppedFile(const std::vector<std::string>& dropped, bool text) {
  if (text) {
    std::string t = dropped.empty() ? std::string() : dropped.front();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
    std::string path = t.find_first_of("\r\n") == std::string::npos ? LocalPathOfUri(t) : "";
    if (path.empty() && !t.empty() && t.front() == '/' && t.find_first_of("\r\n") == std::string::npos)
      path = t;
    if (!path.empty() && IsFile(path)) return path;
    throw Exception(Format(Tr("Only a file can be dropped here; the text dropped names no file: {1}"), {Quoted(t)}));
  }
  if (dropped.empty()) throw Exception(Tr("Nothing was dropped that could be opened"));
  if (dropped.size() > 1)
    throw Exception(Format(Tr("Drop one file at a time; {1} files were dropped"), {std::to_string(dropped.size())}));
  return dropped.front();
}

}  // namespace tk
