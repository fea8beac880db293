// bmpshow with a file of the user's own: named on the command line (read at each press in place of
// c:\bitmap3.bmp) or dropped on the window (drawn at once, then read at each press).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bmpshow_fixture.h"
#include "bmpshow_window.h"
#include "paths.h"
#include "core/translation.h"
#include "ui/command_line.h"

namespace fs = std::filesystem;

namespace {

using bmpshow_test::Pattern;
using bmpshow_test::Window;

// The 137 x 129 image area with `picture` drawn at (1, 1) on white.
tk::Surface Showing(const tk::Surface& picture) {
  tk::Surface area(137, 129, tk::kWhitePixel);
  for (int y = 1; y < area.height(); ++y)
    for (int x = 1; x < area.width(); ++x)
      if (x - 1 < picture.width() && y - 1 < picture.height()) area.row(y)[x] = picture.row(y - 1)[x - 1];
  return area;
}

tk::Surface EmptyArea() { return tk::Surface(137, 129, tk::ToPixel(clBtnFace)); }

void Save(const fs::path& file, const tk::Surface& picture) {
  tk_test::WriteFile(file, tk::bmp::Encode(picture));
}

// Runs in `dir` as its working folder, and goes back to the one before.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// The parameters the program runs with when started with `args`.
std::vector<std::string> Given(const std::vector<std::string>& args) {
  const tk::CommandLine line = tk::ReadCommandLine(args, "bmpshow", tk::FileOperand{"FILE", ""});
  EXPECT_FALSE(line.reply.has_value());
  return line.parameters;
}

// Each row names a file as a user would on the command line; c:\bitmap3.bmp holds another picture
// throughout, so the picture shown tells which file was read.
TEST(BmpShowGivenFile, EachPressReadsTheFileGivenInsteadOfTheFixedOne) {
  const fs::path work = tk_test::TempDir();
  fs::create_directories(work / "pics");
  WorkingFolder inWork(work);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    fs::path file;  // where the picture is put
  };
  const Case cases[] = {
      {"an absolute path", {(work / "pics" / "a.bmp").string()}, work / "pics" / "a.bmp"},
      {"a path relative to the working folder", {"pics/b.bmp"}, work / "pics" / "b.bmp"},
      {"a name that begins with -, after --", {"--", "-c.bmp"}, work / "-c.bmp"},
      // Not the drive path c:\x.bmp under the drive root, but the file of that name here.
      {"a name like a drive path", {"c:x.bmp"}, work / "c:x.bmp"},
  };
  tk::Pixel tint = 0x10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w(Given(c.args));
    w.Write(Pattern(30, 20, 0x0F));
    Save(w.Dir() / "x.bmp", Pattern(30, 20, 0x0E));
    const tk::Surface first = Pattern(60, 50, tint += 0x20);
    Save(c.file, first);
    w.Press();
    ASSERT_TRUE(w.app.Messages().empty()) << w.app.Messages()[0].Text;
    EXPECT_TRUE(tk_test::SameSurface(Showing(first), w.Shown()));
    // Read again at the next press.
    const tk::Surface second = Pattern(60, 50, tint += 0x20);
    Save(c.file, second);
    w.Press();
    EXPECT_TRUE(tk_test::SameSurface(Showing(second), w.Shown()));
    EXPECT_TRUE(w.app.Messages().empty());
  }
}

// A given file that cannot be read: the error box names it as it was given; the window goes on.
TEST(BmpShowGivenFile, AFileThatCannotBeReadIsNamedAsGiven) {
  const fs::path work = tk_test::TempDir();
  fs::create_directories(work / "pics" / "folder.bmp");
  WorkingFolder inWork(work);
  struct Case {
    std::vector<std::string> args;
    std::string box;
  };
  const Case cases[] = {
      {{"pics/missing.bmp"}, "Cannot open file \"pics/missing.bmp\": No such file or directory."},
      {{(work / "missing.bmp").string()},
       "Cannot open file \"" + (work / "missing.bmp").string() + "\": No such file or directory."},
      {{"pics/folder.bmp"}, "Cannot open file \"pics/folder.bmp\": Is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Window w(Given(c.args));
    w.Write(Pattern(30, 20, 0x0F));  // c:\bitmap3.bmp is there, and not read instead
    w.Press();
    ASSERT_EQ(w.app.Messages().size(), 1u);
    EXPECT_EQ(w.app.Messages()[0].Text, c.box);
    EXPECT_TRUE(tk_test::SameSurface(EmptyArea(), w.Shown()));
    EXPECT_FALSE(Form1->Button1->Pressed());
  }
}

// In a Slovak locale (generated on the machine or not) the box the toolkit makes speaks Slovak, down
// to the system's reason.
TEST(BmpShowGivenFile, TheErrorBoxIsSlovakInASlovakLocale) {
  const fs::path work = tk_test::TempDir();
  WorkingFolder inWork(work);
  const char* saved = std::getenv("LANG");
  const std::string savedLang = saved ? saved : "";
  setenv("LANG", "sk_SK.UTF-8", 1);
  tk::SelectMessages("bmpshow");
  {
    Window w(Given({"chýba.bmp"}));
    w.Press();
    ASSERT_EQ(w.app.Messages().size(), 1u);
    EXPECT_EQ(w.app.Messages()[0].Text,
              "Súbor \"chýba.bmp\" sa nedá otvoriť: taký súbor ani priečinok neexistuje.");
  }
  if (saved) setenv("LANG", savedLang.c_str(), 1); else unsetenv("LANG");
  tk::UseMessages(std::nullopt);
}

class BmpShowDrop : public ::testing::Test {
 protected:
  void Drop(std::vector<std::string> items, bool text = false) {
    w.app.backend().drop(Form1->Window(), std::move(items), text);
    w.app.Process();
  }

  Window w;
  fs::path dir = tk_test::TempDir();
};

TEST_F(BmpShowDrop, ADroppedFileIsDrawnAtOnceAndReadAgainAtEachPress) {
  w.Write(Pattern(150, 140, 0x0F));
  w.Press();
  const tk::Surface first = Pattern(60, 50, 0x30);
  Save(dir / "a b.bmp", first);
  Drop({(dir / "a b.bmp").string()});
  ASSERT_TRUE(w.app.Messages().empty()) << w.app.Messages()[0].Text;
  // Drawn over what was there, as a press draws.
  tk::Surface expected = Showing(Pattern(150, 140, 0x0F));
  const tk::Surface over = Showing(first);
  for (int y = 1; y <= 50; ++y)
    for (int x = 1; x <= 60; ++x) expected.row(y)[x] = over.row(y)[x];
  EXPECT_TRUE(tk_test::SameSurface(expected, w.Shown()));

  const tk::Surface second = Pattern(150, 140, 0x50);
  Save(dir / "a b.bmp", second);
  w.Press();
  EXPECT_TRUE(tk_test::SameSurface(Showing(second), w.Shown()));

  // Dropped as text, a file: URI of this machine counts as the file.
  const tk::Surface third = Pattern(150, 140, 0x70);
  Save(dir / "c.bmp", third);
  Drop({"file://" + dir.string() + "/c.bmp\r\n"}, true);
  EXPECT_TRUE(tk_test::SameSurface(Showing(third), w.Shown()));
  EXPECT_TRUE(w.app.Messages().empty());
}

TEST_F(BmpShowDrop, ADropThatNamesNoOneFileIsRefusedAndTheWindowGoesOn) {
  Save(dir / "a.bmp", Pattern(60, 50, 0x30));
  Save(dir / "b.bmp", Pattern(60, 50, 0x50));
  const tk::Surface fixed = Pattern(70, 60, 0x70);
  w.Write(fixed);
  struct Case {
    const char* what;
    std::vector<std::string> items;
    bool text;
    std::string box;  // the box's text begins so
  };
  const Case cases[] = {
      {"two files", {(dir / "a.bmp").string(), (dir / "b.bmp").string()}, false, "Drop one file at a time"},
      {"text", {"a.bmp"}, true, "Only a file can be dropped here; the text dropped names no file: \"a.bmp\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::testing::ForgetShownMessages();
    Drop(c.items, c.text);
    ASSERT_EQ(w.app.Messages().size(), 1u);
    EXPECT_EQ(w.app.Messages()[0].Text.rfind(c.box, 0), 0u) << w.app.Messages()[0].Text;
    EXPECT_FALSE(Form1->Image1->HasCanvas()) << "nothing is drawn";
    EXPECT_TRUE(tk_test::SameSurface(EmptyArea(), w.Shown()));
  }
  // A press still reads c:\bitmap3.bmp.
  w.Press();
  EXPECT_EQ(w.app.Messages().size(), 1u);
  EXPECT_TRUE(tk_test::SameSurface(Showing(fixed), w.Shown()));
}

TEST_F(BmpShowDrop, ADroppedFileThatCannotBeReadIsNamedAndWhatWasDrawnStays) {
  const tk::Surface fixed = Pattern(70, 60, 0x70);
  w.Write(fixed);
  w.Press();
  const std::string missing = (dir / "missing.bmp").string();
  Drop({missing});
  ASSERT_EQ(w.app.Messages().size(), 1u);
  EXPECT_EQ(w.app.Messages()[0].Text, "Cannot open file \"" + missing + "\": No such file or directory.");
  EXPECT_TRUE(tk_test::SameSurface(Showing(fixed), w.Shown()));
  // The dropped file is the one the presses read from now on: once it is there, it is drawn.
  const tk::Surface later = Pattern(80, 60, 0x90);
  Save(missing, later);
  w.Press();
  EXPECT_EQ(w.app.Messages().size(), 1u);
  EXPECT_TRUE(tk_test::SameSurface(Showing(later), w.Shown()));
}

}  // namespace
