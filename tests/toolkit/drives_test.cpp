// Windows drive paths onto the drive folder: names matched without regard to case, never leaving the root.
#include "core/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "core/error.h"
#include "paths.h"

namespace fs = std::filesystem;

namespace tk {
namespace {

class DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tk_test::TempDir();
    for (const char* file : {"c/BITMAP3.BMP", "d/Zelvorin/SkProg/Fish.bmp", "c/exact.bmp", "c/EXACT.bmp",
                             "c/twin.BMP", "c/Twin.bmp", "c/TWIN.BMP", "c/tWIN.bmp", "c/TWIN.bmp",
                             "e/pics/in-lower.bmp", "e/PICS/in-upper.bmp", "e/Pics/in-mixed.bmp"}) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << file;
    }
  }
  fs::path root;
};

TEST_F(DrivesTest, MatchesEachNameWithoutRegardToCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\BITMAP3.BMP", "c/BITMAP3.BMP"},
      {"c:\\bitmap3.bmp", "c/BITMAP3.BMP"},
      {"C:\\Bitmap3.Bmp", "c/BITMAP3.BMP"},
      {"d:\\zelvorin\\skprog\\fish.bmp", "d/Zelvorin/SkProg/Fish.bmp"},
      {"D:\\ZELVORIN\\SKPROG\\FISH.BMP", "d/Zelvorin/SkProg/Fish.bmp"},
      {"d:/zelvorin/skprog/fish.bmp", "d/Zelvorin/SkProg/Fish.bmp"},
      {"d:\\zelvorin\\\\.\\skprog\\fish.bmp", "d/Zelvorin/SkProg/Fish.bmp"},
      {"c:\\exact.bmp", "c/exact.bmp"},  // an exact name wins over one that differs in case
      {"c:\\EXACT.bmp", "c/EXACT.bmp"},
      // Names equal without regard to case: the exact one, else the first in byte order, whatever
      // order the directory lists them in.
      {"c:\\twin.bmp", "c/TWIN.BMP"},
      {"c:\\Twin.bmp", "c/Twin.bmp"},
      {"e:\\pIcS\\in-upper.bmp", "e/PICS/in-upper.bmp"},
      {"e:\\Pics\\in-mixed.bmp", "e/Pics/in-mixed.bmp"},
  };
  for (const auto& [windows, relative] : cases) {
    const fs::path resolved = ResolveDrivePath(windows, root);
    EXPECT_EQ(resolved, root / relative) << windows;
    EXPECT_TRUE(fs::is_regular_file(resolved)) << windows;
  }
}

TEST_F(DrivesTest, KeepsNamesThatDoNotExistSoOpeningFails) {
  const std::pair<const char*, const char*> cases[] = {
      {"c:\\Missing.BMP", "c/Missing.BMP"},
      {"c:\\NoDir\\BITMAP3.BMP", "c/NoDir/BITMAP3.BMP"},
      {"e:\\bitmap3.bmp", "e/bitmap3.bmp"},
      {"d:\\zelvorin\\Nothing\\fish.bmp", "d/Zelvorin/Nothing/fish.bmp"},
  };
  for (const auto& [windows, relative] : cases) {
    const fs::path resolved = ResolveDrivePath(windows, root);
    EXPECT_EQ(resolved, root / relative) << windows;
    EXPECT_FALSE(std::ifstream(resolved).is_open()) << windows;
  }
}

TEST_F(DrivesTest, RefusesPathsThatAreNotDrivePathsOrLeaveTheRoot) {
  const std::string cases[] = {
      "",
      "C",
      "bitmap3.bmp",
      "\\bitmap3.bmp",
      "/etc/passwd",
      "\\\\server\\share\\x.bmp",
      "1:\\bitmap3.bmp",
      ":\\bitmap3.bmp",
      "c:\\..\\c\\bitmap3.bmp",
      "c:\\zelvorin\\..\\..\\etc\\passwd",
      "d:/zelvorin/../../x",
      "c:..",
      "c:\\..",
      std::string("c:\\bit\0map3.bmp", 15),
  };
  for (const auto& windows : cases) {
    try {
      const fs::path resolved = ResolveDrivePath(windows, root);
      ADD_FAILURE() << "accepted \"" << windows << "\" as " << resolved;
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(windows.substr(0, windows.find('\0'))), std::string::npos)
          << "the reason names the path: " << e.what();
    }
  }
}

// Sets DRIVE_ROOT for one test and puts back what was there.
class DriveRootVariable {
 public:
  DriveRootVariable() {
    if (const char* v = std::getenv("DRIVE_ROOT")) saved_ = v;
  }
  ~DriveRootVariable() {
    if (saved_)
      setenv("DRIVE_ROOT", saved_->c_str(), 1);
    else
      unsetenv("DRIVE_ROOT");
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(DrivesTest, DriveRootComesFromTheEnvironmentWhenSet) {
  DriveRootVariable restore;
  setenv("DRIVE_ROOT", root.c_str(), 1);
  EXPECT_EQ(DriveRoot(), root);
  EXPECT_EQ(ResolveDrivePath("C:\\BITMAP3.BMP"), root / "c/BITMAP3.BMP");

  setenv("DRIVE_ROOT", "", 1);
  EXPECT_NE(DriveRoot(), root) << "an empty value counts as unset";
  unsetenv("DRIVE_ROOT");
  EXPECT_NE(DriveRoot(), root);
  EXPECT_FALSE(DriveRoot().empty()) << "the sample drives stand in";
}

// A file name given to the toolkit: a drive path is looked up under the drive root, any other name is
// a path of this system as it stands.
TEST_F(DrivesTest, FileNamesResolveUnderTheDriveRootOnlyWhenTheyAreDrivePaths) {
  DriveRootVariable restore;
  setenv("DRIVE_ROOT", root.c_str(), 1);
  const std::pair<std::string, fs::path> cases[] = {
      {"C:\\bitmap3.bmp", root / "c/BITMAP3.BMP"},
      {"d:\\zelvorin\\skprog\\fish.bmp", root / "d/Zelvorin/SkProg/Fish.bmp"},
      {"c:missing.bmp", root / "c/missing.bmp"},
      {"./c:x.bmp", "./c:x.bmp"},
      {"/tmp/c:x.bmp", "/tmp/c:x.bmp"},
      {"/etc/../tmp/x.bmp", "/etc/../tmp/x.bmp"},
      {"pics/x.bmp", "pics/x.bmp"},
      {"-x.bmp", "-x.bmp"},
      {"bitmap3.bmp", "bitmap3.bmp"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(ResolveFileName(name), path) << name;
  EXPECT_TRUE(IsDrivePath("c:x.bmp"));
  EXPECT_FALSE(IsDrivePath("./c:x.bmp"));
  EXPECT_FALSE(IsDrivePath("1:x.bmp"));
  // Refusals are the drive mapping's own, and a name that would be cut short at a NUL is refused.
  EXPECT_THROW(ResolveFileName("c:\\..\\..\\etc\\passwd"), EInOutError);
  EXPECT_THROW(ResolveFileName(std::string("/tmp/a\0b.bmp", 12)), EInOutError);
}

}  // namespace
}  // namespace tk
