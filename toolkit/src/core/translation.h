// The toolkit's own texts in the user's language: message catalogues in GNU .mo form, the language
// chosen from the environment as gettext chooses it, and English (the texts as written) whenever no
// catalogue answers.
#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tk {

// One compiled catalogue: each original text and its translation. Reading checks every length and
// offset against the file, so a damaged file is refused rather than read past its end.
class MessageCatalogue {
 public:
  // The catalogue in `bytes`, or nullopt when they are not a well-formed .mo file.
  static std::optional<MessageCatalogue> parse(std::string_view bytes);
  // The file at `path`, or nullopt when it cannot be read or is not a well-formed .mo file.
  static std::optional<MessageCatalogue> load(const std::filesystem::path& path);

  // The translation of `original`, or nullptr when the catalogue has none (or an empty one).
  const char* find(std::string_view original) const;
  std::size_t size() const { return messages_.size(); }

 private:
  // Keys and values view into storage_, which never moves once parsed (the map holds the views).
  std::shared_ptr<const std::string> storage_;
  std::unordered_map<std::string_view, const char*> messages_;
};

// The languages to look for, best first, as GNU gettext picks them for LC_MESSAGES: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale; "C", "POSIX" or none at all
// means the texts as written, whatever else is set. Otherwise LANGUAGE, a list separated by colons,
// comes first when set, then the locale's own name. The list stops at the first English or C entry,
// since the texts are written in English. The locale need not exist on the machine. `getenv` stands
// for the environment.
std::vector<std::string> MessageLanguages(const std::function<const char*(const char*)>& getenv);

// The names a catalogue for `language` may be filed under, most specific first:
// "sk_SK.UTF-8@euro" -> sk_SK.UTF-8@euro, sk_SK@euro, sk_SK, sk@euro, sk.
std::vector<std::string> CatalogueNames(const std::string& language);

// The catalogue for `domain` (a program's name) in the first of `languages` that has one, from
// <dir>/<name>/LC_MESSAGES/<domain>.mo for each folder of `dirs` in turn; none when no file answers.
std::optional<MessageCatalogue> FindCatalogue(const std::vector<std::filesystem::path>& dirs,
                                              const std::string& domain,
                                              const std::vector<std::string>& languages);

// The folders catalogues are looked for in: share/locale beside the installed program, then the
// build's own (so that a program run from the build tree finds it).
std::vector<std::filesystem::path> CatalogueDirs();

// Makes the catalogue of `domain` for the environment's languages the one Tr answers from (none:
// English). Called once at start-up; tests call it again after changing the environment.
void SelectMessages(const std::string& domain);
// The same with a catalogue given outright (nullopt: English).
void UseMessages(std::optional<MessageCatalogue> catalogue);

// `text` in the selected language: its translation, or `text` itself when there is none.
const char* Tr(const char* text);
// Marks `text` for translation where it is written; Tr translates it where it is shown.
constexpr const char* TrNoop(const char* text) { return text; }

// `pattern` with {1}, {2}... replaced by the arguments in turn, so that a translation can put them in
// the order its language needs.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
// The same with the arguments in a list made at run time.
std::string Format(std::string_view pattern, const std::vector<std::string_view>& args);

}  // namespace tk
