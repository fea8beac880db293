// Message catalogues in GNU .mo form and the language they are chosen for.
#include "core/translation.h"

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <system_error>

#include "core/whole_file.h"

#ifndef TK_BUILD_LOCALE
#define TK_BUILD_LOCALE ""
#endif
#ifndef TK_INSTALLED_LOCALE
#define TK_INSTALLED_LOCALE "share/locale"
#endif

namespace fs = std::filesystem;

namespace tk {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// Reads the 32-bit words of a catalogue in the byte order its magic number shows.
struct Words {
  std::string_view bytes;
  bool bigEndian = false;

  std::optional<std::uint32_t> at(std::uint64_t offset) const {
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return bigEndian ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]
                     : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
};

// The string the descriptor at `table` + 8 * `index` points to: `length` bytes and the NUL after them.
std::optional<std::string_view> StringAt(const Words& words, std::uint64_t table, std::uint32_t index) {
  const auto length = words.at(table + std::uint64_t{index} * 8);
  const auto offset = words.at(table + std::uint64_t{index} * 8 + 4);
  if (!length || !offset) return std::nullopt;
  const std::uint64_t end = std::uint64_t{*offset} + *length;
  if (end >= words.bytes.size() || words.bytes[end] != '\0') return std::nullopt;
  return words.bytes.substr(*offset, *length);
}

bool IsEnglishOrC(const std::string& language) {
  const auto base = language.substr(0, language.find_first_of("_.@"));
  return base == "C" || base == "POSIX" || base == "en";
}

std::optional<MessageCatalogue>& Selected() {
  static std::optional<MessageCatalogue> selected;
  return selected;
}

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string_view bytes) {
  auto storage = std::make_shared<const std::string>(bytes);
  Words words{*storage};
  const auto magic = words.at(0);
  if (!magic) return std::nullopt;
  if (*magic != kMagic) {
    words.bigEndian = true;
    if (words.at(0) != kMagic) return std::nullopt;
  }
  const auto revision = words.at(4), count = words.at(8), originals = words.at(12), translations = words.at(16);
  if (!revision || !count || !originals || !translations || *revision >> 16 > 1) return std::nullopt;
  MessageCatalogue catalogue;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto original = StringAt(words, *originals, i);
    const auto translation = StringAt(words, *translations, i);
    if (!original || !translation) return std::nullopt;
    // The singular of a plural entry is its key; the header (empty original) and empty translations
    // are none.
    const std::string_view key = original->substr(0, std::strlen(original->data()));
    if (key.empty() || translation->empty() || (*translation)[0] == '\0') continue;
    catalogue.messages_.emplace(key, translation->data());
  }
  catalogue.storage_ = std::move(storage);
  return catalogue;
}

std::optional<MessageCatalogue> MessageCatalogue::load(const fs::path& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path.string());
  if (!bytes) return std::nullopt;
  return parse(*bytes);
}

const char* MessageCatalogue::find(std::string_view original) const {
  const auto it = messages_.find(original);
  return it == messages_.end() ? nullptr : it->second;
}

std::vector<std::string> MessageLanguages(const std::function<const char*(const char*)>& getenv) {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale || IsEnglishOrC(locale)) return {};
  std::vector<std::string> candidates;
  if (const char* list = getenv("LANGUAGE")) {
    const std::string_view all(list);
    for (std::size_t start = 0; start <= all.size();) {
      const std::size_t end = std::min(all.find(':', start), all.size());
      if (end > start) candidates.emplace_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  candidates.emplace_back(locale);
  std::vector<std::string> languages;
  for (const std::string& language : candidates) {
    if (IsEnglishOrC(language)) break;
    languages.push_back(language);
  }
  return languages;
}

std::vector<std::string> CatalogueNames(const std::string& language) {
  const std::size_t at = language.find('@');
  const std::string modifier = at == std::string::npos ? "" : language.substr(at);
  const std::string name = language.substr(0, at);
  const std::string territory = name.substr(0, name.find('.'));
  const std::string base = territory.substr(0, territory.find('_'));
  std::vector<std::string> names;
  for (const std::string& n : {name + modifier, territory + modifier, territory, base + modifier, base})
    if (!n.empty() && (names.empty() || names.back() != n) &&
        std::find(names.begin(), names.end(), n) == names.end())
      names.push_back(n);
  return names;
}

std::optional<MessageCatalogue> FindCatalogue(const std::vector<fs::path>& dirs, const std::string& domain,
                                              const std::vector<std::string>& languages) {
  for (const std::string& language : languages)
    for (const std::string& name : CatalogueNames(language))
      for (const fs::path& dir : dirs)
        if (!dir.empty())
          if (auto catalogue = MessageCatalogue::load(dir / name / "LC_MESSAGES" / (domain + ".mo")))
            return catalogue;
  return std::nullopt;
}

std::vector<fs::path> CatalogueDirs() {
  std::vector<fs::path> dirs;
  const fs::path exe = ExecutableFile().parent_path();
  if (!exe.empty()) dirs.push_back(exe.parent_path() / TK_INSTALLED_LOCALE);
  if (*TK_BUILD_LOCALE) dirs.emplace_back(TK_BUILD_LOCALE);
  return dirs;
}

void SelectMessages(const std::string& domain) {
  const auto languages = MessageLanguages([](const char* name) { return std::getenv(name); });
  UseMessages(languages.empty() ? std::nullopt : FindCatalogue(CatalogueDirs(), domain, languages));
}

void UseMessages(std::optional<MessageCatalogue> catalogue) { Selected() = std::move(catalogue); }

const char* Tr(const char* text) {
  const auto& selected = Selected();
  if (!selected) return text;
  const char* translation = selected->find(text);
  return translation ? translation : text;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  return Format(pattern, std::vector<std::string_view>(args));
}

std::string Format(std::string_view pattern, const std::vector<std::string_view>& args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const std::size_t close = pattern.find('}', i);
      const std::string_view digits = close == std::string_view::npos ? "" : pattern.substr(i + 1, close - i - 1);
      std::size_t n = 0;
      bool number = !digits.empty() && digits.size() < 4;
      for (const char c : digits) {
        number = number && c >= '0' && c <= '9';
        n = n * 10 + static_cast<std::size_t>(c - '0');
      }
      if (number && n >= 1 && n <= args.size()) {
        out += args[n - 1];
        i = close;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace tk
