// Message catalogues: the .mo reader on sound and damaged files, the choice of language from the
// environment, and the toolkit's texts (the BMP decoder's reasons among them) with the build's Slovak
// catalogue and without any.
#include "core/translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bmp_builder.h"
#include "codec/picture_file.h"
#include "core/error.h"
#include "paths.h"
#include "ui/command_line.h"

namespace tk {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A .mo file of `entries` (originals in the order given), in either byte order.
std::string Mo(const Entries& entries, bool bigEndian = false) {
  std::string out;
  const auto word = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  std::uint32_t at = 28 + 16 * n;
  word(0x950412de), word(0), word(n), word(28), word(28 + 8 * n), word(0), word(at);
  std::string strings;
  for (int side = 0; side < 2; ++side)
    for (const auto& e : entries) {
      const std::string& s = side == 0 ? e.first : e.second;
      word(static_cast<std::uint32_t>(s.size())), word(at + static_cast<std::uint32_t>(strings.size()));
      strings += s + '\0';
    }
  return out + strings;
}

const Entries kEntries = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                          {"Cannot open file \"{1}\": {2}", "Súbor \"{1}\" sa nedá otvoriť: {2}"},
                          {std::string("one file\0{1} files", 18), std::string("jeden súbor\0{1} súbory", 23)},
                          {"Unknown error", "Neznáma chyba"}};

TEST(MessageCatalogue, FindsEachTranslationInEitherByteOrder) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const auto catalogue = MessageCatalogue::parse(Mo(kEntries, big));
    ASSERT_TRUE(catalogue.has_value());
    EXPECT_STREQ(catalogue->find("Unknown error"), "Neznáma chyba");
    EXPECT_STREQ(catalogue->find("Cannot open file \"{1}\": {2}"), "Súbor \"{1}\" sa nedá otvoriť: {2}");
    EXPECT_STREQ(catalogue->find("one file"), "jeden súbor") << "a plural entry answers for its singular";
    EXPECT_EQ(catalogue->find(""), nullptr) << "the header is no message";
    EXPECT_EQ(catalogue->find("Unknown"), nullptr);
  }
}

// Every cut of a sound file, and files whose words point outside them, are refused, never read past.
TEST(MessageCatalogue, RefusesDamagedFiles) {
  const std::string sound = Mo(kEntries);
  for (std::size_t size = 0; size < sound.size(); ++size)
    EXPECT_FALSE(MessageCatalogue::parse(sound.substr(0, size)).has_value()) << "cut to " << size << " bytes";
  const auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string s = sound;
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(value >> (8 * i));
    return s;
  };
  const std::size_t firstOriginal = 28 + 8;  // descriptor of the second original: length, offset
  const std::pair<const char*, std::string> cases[] = {
      {"another magic number", patched(0, 0x12345678)},
      {"a major revision it does not know", patched(4, 0x00020000)},
      {"more messages than the tables hold", patched(8, 0x10000000)},
      {"the originals' table past the end", patched(12, 0xFFFFFFF0)},
      {"a string's offset past the end", patched(firstOriginal + 4, 0xFFFFFFFF)},
      {"a string's length past the end", patched(firstOriginal, 0xFFFFFFFF)},
      {"a string without its NUL", patched(firstOriginal, 5)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(MessageCatalogue::parse(bytes).has_value()) << what;
}

TEST(MessageLanguages, FollowGettextsOrderAndStopAtEnglish) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> languages;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "sk_SK.UTF-8"}}, {"sk_SK.UTF-8"}},
      {{{"LANG", "C"}, {"LANGUAGE", "sk"}}, {}},  // LANGUAGE counts only outside the C locale
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "sk"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "sk_SK.UTF-8"}}, {}},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "sk_SK"}, {"LANG", "en_GB.UTF-8"}}, {"sk_SK"}},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "sk_SK"}}, {}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "cs:sk::de"}}, {"cs", "sk", "de", "de_DE.UTF-8"}},
      {{{"LANG", "sk_SK.UTF-8"}, {"LANGUAGE", "en:sk"}}, {}},  // English first: the texts as written
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sk:en_US:de"}}, {"sk"}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(MessageLanguages([&](const char* name) -> const char* {
                const auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
              }),
              c.languages);
  }
}

TEST(MessageLanguages, NameCataloguesFromMostToLeastSpecific) {
  EXPECT_EQ(CatalogueNames("sk_SK.UTF-8@euro"),
            (std::vector<std::string>{"sk_SK.UTF-8@euro", "sk_SK@euro", "sk_SK", "sk@euro", "sk"}));
  EXPECT_EQ(CatalogueNames("sk_SK.UTF-8"), (std::vector<std::string>{"sk_SK.UTF-8", "sk_SK", "sk"}));
  EXPECT_EQ(CatalogueNames("sk"), (std::vector<std::string>{"sk"}));
}

TEST(Format, PutsEachArgumentWhereThePatternSays) {
  EXPECT_EQ(Format("{2} before {1}", {"a", "b"}), "b before a");
  EXPECT_EQ(Format("{1}{1} {3} {x} {", {"a", "b"}), "aa {3} {x} {") << "unknown places stay as written";
  EXPECT_EQ(Format("{1}", {"{2}", "b"}), "{2}") << "an argument is not read again";
}

// The environment of one test, put back afterwards, with the catalogue chosen for it.
class Language {
 public:
  explicit Language(std::map<std::string, std::string> env) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (const char* v = std::getenv(name)) saved_[name] = v;
      unsetenv(name);
    }
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    SelectMessages("bmpshow");
  }
  ~Language() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    UseMessages(std::nullopt);
  }

 private:
  std::map<std::string, std::string> saved_;
};

std::string Help() {
  return ReadCommandLine({"--help"}, "bmpshow", FileOperand{"FILE", "a file\nto read"}).reply->text;
}

// With the build's catalogue: Slovak for a Slovak locale (whether the machine has it or not), the
// texts as written for C, POSIX, English, an unknown language or a language without a catalogue.
TEST(TranslatedTexts, HelpIsSlovakInASlovakLocaleAndAsWrittenOtherwise) {
  std::string english;
  {
    const Language none(std::map<std::string, std::string>{});
    english = Help();
  }
  EXPECT_EQ(english.rfind("Usage: bmpshow [--help | --version] [--] [FILE]\n", 0), 0u) << english;
  for (const std::map<std::string, std::string>& env : std::initializer_list<std::map<std::string, std::string>>{
           {{"LANG", "C"}}, {{"LC_ALL", "POSIX"}, {"LANG", "sk_SK.UTF-8"}}, {{"LANG", "en_US.UTF-8"}},
           {{"LANG", "xx_YY.UTF-8"}}, {{"LANG", "de_DE.UTF-8"}}, {{"LANG", "C.UTF-8"}, {"LANGUAGE", "sk"}}}) {
    const Language language(env);
    EXPECT_EQ(Help(), english) << env.begin()->first << "=" << env.begin()->second;
  }
  for (const std::map<std::string, std::string>& env : std::initializer_list<std::map<std::string, std::string>>{
           {{"LANG", "sk_SK.UTF-8"}}, {{"LC_MESSAGES", "sk_SK"}}, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "xx:sk"}}}) {
    const Language language(env);
    const std::string help = Help();
    EXPECT_EQ(help.rfind("Použitie: bmpshow [--help | --version] [--] [SÚBOR]\n", 0), 0u) << help;
    EXPECT_NE(help.find("\nPremenné prostredia:\n"), std::string::npos) << help;
    EXPECT_NE(help.find("headless (bez okna, pre skripty)"), std::string::npos) << help;
  }
}

TEST(TranslatedTexts, RefusalsAreSlovakInASlovakLocale) {
  const Language language(std::map<std::string, std::string>{{"LANG", "sk_SK.UTF-8"}});
  const CommandLine line = ReadCommandLine({"a.bmp", "b.bmp"}, "bmpshow", FileOperand{"FILE", ""});
  ASSERT_TRUE(line.reply.has_value());
  EXPECT_EQ(line.reply->text.rfind("bmpshow: najviac jeden SÚBOR, nie aj \"b.bmp\"\nPoužitie: bmpshow", 0), 0u)
      << line.reply->text;
}

// The message loading `bytes` from a file gives.
std::string RefusalOf(const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path file = tk_test::TempDir() / "zlý.bmp";
  tk_test::WriteFile(file, bytes);
  try {
    LoadBmpFile(file, "c:\\zlý.bmp");
  } catch (const EInvalidGraphic& e) {
    return e.what();
  }
  return "(not refused as an invalid bitmap)";
}

// A valid 2 x 2 picture at 8 bits per pixel with two palette colours, `change`d.
template <typename Change>
std::vector<std::uint8_t> Broken(Change change) {
  tk_test::BmpFields f;
  f.width = 2, f.height = 2, f.bitsPerPixel = 8, f.palette = {0, 0xFFFFFF}, f.colorsUsed = 2;
  f.pixels = tk_test::PaddedRows({{0, 1}, {1, 0}});
  change(f);
  return tk_test::BuildBmp(f);
}

// The decoder's reasons are whole sentences in the user's language, numbers and names in their places;
// the English ones stay as written whether no language is set or C is.
TEST(TranslatedTexts, BmpReasonsAreSlovakInASlovakLocaleAndAsWrittenOtherwise) {
  using tk_test::BmpFields;
  struct Case {
    std::vector<std::uint8_t> file;
    std::string english, slovak;
  };
  std::vector<std::uint8_t> notBm = Broken([](BmpFields&) {});
  notBm[1] = 'A';
  const std::vector<Case> cases = {
      {{'B', 'M', 0, 0, 0, 0, 0}, "the file is too short to hold the bitmap headers",
       "súbor je príliš krátky na to, aby obsahoval hlavičky bitmapy"},
      {notBm, "the file does not start with the bitmap signature \"BM\"",
       "súbor sa nezačína signatúrou bitmapy \"BM\""},
      {Broken([](BmpFields& f) { f.headerSize = 66; }), "the bitmap header has an unknown size (66 bytes)",
       "hlavička bitmapy má neznámu veľkosť (66 B)"},
      {Broken([](BmpFields& f) { f.height = 0; }), "the height is 0", "výška je 0"},
      {Broken([](BmpFields& f) { f.bitsPerPixel = 3; }), "a bit count of 3 per pixel is not supported",
       "počet bitov na pixel 3 nie je podporovaný"},
      {Broken([](BmpFields& f) { f.compression = 2; }), "RLE4 compression needs 4 bits per pixel, not 8",
       "kompresia RLE4 vyžaduje 4 bity na pixel, nie 8"},
      {Broken([](BmpFields& f) { f.compression = 5; }), "embedded PNG pictures are not supported",
       "vložené obrázky PNG nie sú podporované"},
      {Broken([](BmpFields& f) {
         f.bitsPerPixel = 16, f.compression = 3, f.palette.clear(), f.masks = {0x7C00, 0x0F0F, 0x001F};
       }),
       "the green mask 0x00000F0F is not contiguous", "maska zelenej zložky 0x00000F0F nie je súvislá"},
      {Broken([](BmpFields& f) { f.width = 301, f.height = 10; }),
       "the pixel data is cut short (3037 bytes needed, 8 present)",
       "obrazové údaje sú skrátené (treba 3037 B, v súbore je 8 B)"},
  };
  using Env = std::map<std::string, std::string>;
  const std::pair<Env, bool> settings[] = {{{}, false},
                                           {{{"LANG", "C"}}, false},
                                           {{{"LC_ALL", "POSIX"}, {"LANG", "sk_SK.UTF-8"}}, false},
                                           {{{"LANG", "en_US.UTF-8"}}, false},
                                           {{{"LANG", "sk_SK.UTF-8"}}, true}};
  for (const auto& [env, slovak] : settings) {
    const Language language(env);
    std::string named = "with";
    for (const auto& [k, v] : env) named += " " + k + "=" + v;
    for (const Case& c : cases) {
      EXPECT_EQ(RefusalOf(c.file), slovak ? "Súbor \"c:\\zlý.bmp\" nie je platná bitmapa: " + c.slovak
                                          : "File \"c:\\zlý.bmp\" is not a valid bitmap: " + c.english)
          << named;
    }
  }
}

}  // namespace
}  // namespace tk
