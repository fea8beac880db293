// Loading BMP files from disk: the messages for files that cannot be read or are not bitmaps.
#include "codec/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "codec/bmp.h"
#include "core/error.h"
#include "paths.h"

namespace {

namespace fs = std::filesystem;

// The message of the exception of type E that loading throws, or a note that it threw none.
template <typename E>
std::string LoadError(const fs::path& file, const std::string& shownName) {
  try {
    tk::LoadBmpFile(file, shownName);
  } catch (const E& e) {
    return e.what();
  }
  return "(no exception of the expected type)";
}

TEST(PictureFile, LoadsAWholeFile) {
  tk::Surface picture(3, 2, 0x123456);
  picture.setPixel(2, 1, 0xABCDEF);
  const fs::path file = tk_test::TempDir() / "ok.bmp";
  tk_test::WriteFile(file, tk::bmp::Encode(picture, 24));
  const tk::Surface loaded = tk::LoadBmpFile(file, "c:\\ok.bmp");
  ASSERT_EQ(loaded.size(), picture.size());
  EXPECT_EQ(loaded.pixel(2, 1), 0xABCDEFu);
  EXPECT_EQ(loaded.pixel(0, 0), 0x123456u);
}

TEST(PictureFile, ZeroLengthFileIsAnEmptyPicture) {
  const fs::path file = tk_test::TempDir() / "empty.bmp";
  tk_test::WriteFile(file, {});
  const tk::Surface loaded = tk::LoadBmpFile(file, "c:\\bitmap3.bmp");
  EXPECT_EQ(loaded.width(), 0);
  EXPECT_EQ(loaded.height(), 0);
}

TEST(PictureFile, FilesThatCannotBeReadNameTheFileAndTheSystemsReason) {
  const fs::path dir = tk_test::TempDir();
  EXPECT_EQ(LoadError<tk::EInOutError>(dir / "missing.bmp", "c:\\bitmap3.bmp"),
            "Cannot open file \"c:\\bitmap3.bmp\": No such file or directory");
  EXPECT_EQ(LoadError<tk::EInOutError>(dir, "c:\\pictures"),
            "Cannot open file \"c:\\pictures\": Is a directory");
}

TEST(PictureFile, UnreadableFileNamesPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  const fs::path file = tk_test::TempDir() / "locked.bmp";
  tk_test::WriteFile(file, tk::bmp::Encode(tk::Surface(1, 1), 24));
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  EXPECT_EQ(LoadError<tk::EInOutError>(file, "c:\\locked.bmp"),
            "Cannot open file \"c:\\locked.bmp\": Permission denied");
}

TEST(PictureFile, RefusedBytesNameTheFileAndTheReason) {
  const fs::path file = tk_test::TempDir() / "text.bmp";
  tk_test::WriteFile(
      file, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'});
  EXPECT_EQ(LoadError<tk::EInvalidGraphic>(file, "d:\\zelvorin\\skprog\\fish.bmp"),
            "File \"d:\\zelvorin\\skprog\\fish.bmp\" is not a valid bitmap: the file does not start with the "
            "bitmap signature \"BM\"");
  EXPECT_EQ(
      LoadError<tk::EInvalidGraphic>(tk_test::DataDir() / "bmpsuite/b/shortfile.bmp", "c:\\bitmap3.bmp"),
      "File \"c:\\bitmap3.bmp\" is not a valid bitmap: the pixel data is cut short (1024 bytes needed, 211 "
      "present)");
}

}  // namespace
