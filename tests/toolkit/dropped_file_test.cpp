// What a drop on a form names: file: URIs of this machine, dropped text that is a path, one file at a
// time, and the messages that refuse the rest.
#include "ui/dropped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace tk {
namespace {

TEST(LocalPathOfUri, DecodesThisMachinesFileUrisAndRefusesTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"file:///a%20b.bmp", "/a b.bmp"},
      {"file:///pics/fish.bmp", "/pics/fish.bmp"},
      {"file://localhost/x", "/x"},
      {"file:///", "/"},
      {"file:///%C3%A9t%c3%a9.bmp", "/\xC3\xA9t\xC3\xA9.bmp"},  // both cases of hex digit
      {"file:///a%2Fb", "/a/b"},
      {"file:///100%", "/100%"},  // a % not followed by two hex digits stays as it is
      {"file:///a%2", "/a%2"},
      {"file:///a%zz.bmp", "/a%zz.bmp"},
      {"FILE:///Pics/A.bmp", "/Pics/A.bmp"},  // scheme and host in any case; the path as it is
      {"File://LocalHost/x", "/x"},
      // Not a local file: another machine, another scheme, no path, a NUL that would cut the name.
      {"file://otherhost/x", ""},
      {"file://localhost.example/x", ""},
      {"file://", ""},
      {"file://host", ""},
      {"file:/x", ""},
      {"http://localhost/x", ""},
      {"/x", ""},
      {"", ""},
      {"file:///a%00b", ""},
  };
  for (const auto& [uri, path] : cases) EXPECT_EQ(LocalPathOfUri(uri), path) << uri;
}

class DroppedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tk_test::TempDir();
    file = dir / "a b.bmp";
    std::ofstream(file) << "x";
  }
  // The file's path as a file: URI, its space escaped.
  std::string Uri(const std::string& host = "") const {
    return "file://" + host + dir.string() + "/a%20b.bmp";
  }

  fs::path dir, file;
};

struct Case {
  std::string what;
  std::vector<std::string> dropped;
  bool text;
  std::optional<std::string> file;  // none: refused
  std::string message;              // a refusal's message holds this
};

TEST_F(DroppedFileTest, OneLocalFileIsTakenAndEverythingElseRefusedWithAReason) {
  const std::string path = file.string();
  const std::string missing = (dir / "missing.bmp").string();
  const std::string longText(100, 'x');
  // 59 ASCII characters, then a two-byte character across the 60-character cut.
  const std::string straddling = std::string(59, 'y') + "\xC3\xA9" + "zzz";
  const Case cases[] = {
      {"one file", {path}, false, path, ""},
      // The window system names the files it drops; whether one can be read is for the handler.
      {"one file not there", {missing}, false, missing, ""},
      {"no file", {}, false, std::nullopt, "Nothing was dropped that could be opened"},
      {"two files", {path, missing}, false, std::nullopt, "Drop one file at a time; 2 files were dropped"},
      {"three files", {path, path, path}, false, std::nullopt, "3 files were dropped"},
      {"text: a file URI", {Uri()}, true, path, ""},
      {"text: a file URI of localhost, with a line end", {Uri("localhost") + "\r\n"}, true, path, ""},
      {"text: an absolute path", {path}, true, path, ""},
      {"text: an absolute path and a line end", {path + "\n"}, true, path, ""},
      {"text: a file URI of another machine",
       {Uri("otherhost")},
       true,
       std::nullopt,
       "the text dropped names no file: \"" + Uri("otherhost") + "\""},
      {"text: a path to no file", {missing}, true, std::nullopt, "names no file: \"" + missing + "\""},
      {"text: a path to a folder",
       {dir.string()},
       true,
       std::nullopt,
       "names no file: \"" + dir.string() + "\""},
      {"text: a relative path", {"a b.bmp"}, true, std::nullopt, "names no file: \"a b.bmp\""},
      {"text: words",
       {"hello there"},
       true,
       std::nullopt,
       "Only a file can be dropped here; the text dropped names no file: \"hello there\""},
      {"text: two URIs, one a line",
       {Uri() + "\r\n" + Uri()},
       true,
       std::nullopt,
       "\"" + (Uri() + "  " + Uri()).substr(0, 60) + "...\""},
      {"text: a tab", {"a\tb"}, true, std::nullopt, "\"a b\""},
      {"text: empty", {""}, true, std::nullopt, "names no file: \"\""},
      {"text: long", {longText}, true, std::nullopt, "\"" + std::string(60, 'x') + "...\""},
      {"text: long, cut before a character",
       {straddling},
       true,
       std::nullopt,
       "\"" + std::string(59, 'y') + "...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file) {
      EXPECT_EQ(DroppedFile(c.dropped, c.text), *c.file);
      continue;
    }
    try {
      const std::string taken = DroppedFile(c.dropped, c.text);
      ADD_FAILURE() << "took \"" << taken << "\"";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tk
