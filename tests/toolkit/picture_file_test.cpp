// Loading BMP files from disk: the messages for files that cannot be read or are not bitmaps.
#include "codec/picture_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "codec/bmp.h"
#include "codec/mapped_read.h"
#include "core/error.h"
#include "paths.h"

namespace {

namespace fs = std::filesystem;

// The message of the exception of type E that loading throws, or a note that it threw none.
template <typename E>
std::string LoadError(const fs::path& file, const std::string& shownName) {
  // The path opened and the name shown are separate arguments, so a test can load a temporary file
  // and still expect a fixed name in the message.
  try {
    tk::LoadBmpFile(file, shownName);
  } catch (const E& e) {
    // The text is copied into the returned string because what() points into an exception that
    // ends with this handler. An exception of another type is not caught here and fails the test
    // by itself.
    return e.what();
  }
  return "(no exception of the expected type)";
}

TEST(PictureFile, LoadsAWholeFile) {
  tk::Surface picture(3, 2, 0x123456);
  // The odd pixel sits in the last corner of a 3 by 2 picture, so a load that mirrored rows or
  // columns would move it and fail below.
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
  // The directory itself is passed as the file. It exists, so the reason has to be the system's
  // text for a directory, not the one for a missing name.
  EXPECT_EQ(LoadError<tk::EInOutError>(dir, "c:\\pictures"),
            "Cannot open file \"c:\\pictures\": Is a directory");
}

TEST(PictureFile, UnreadableFileNamesPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  const fs::path file = tk_test::TempDir() / "locked.bmp";
  tk_test::WriteFile(file, tk::bmp::Encode(tk::Surface(1, 1), 24));
  // Mode 0 takes the read permission from the owner too. This has to follow the writing, and it is
  // asserted because a file left readable would load without an exception.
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
  // This file gets past the signature check and fails later: 211 of the 1024 pixel bytes are
  // there, so 813 are missing.
  EXPECT_EQ(
      LoadError<tk::EInvalidGraphic>(tk_test::DataDir() / "bmpsuite/b/shortfile.bmp", "c:\\bitmap3.bmp"),
      "File \"c:\\bitmap3.bmp\" is not a valid bitmap: the pixel data is cut short (1024 bytes needed, 211 "
      "present)");
}

// A file cut short while it is mapped: reads past its new end see zeros and the reader is told,
// instead of the process ending with SIGBUS; outside a guarded read such a fault still ends it.
TEST(PictureFile, AFileCutShortWhileMappedIsNoticedNotACrash) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build's file mappings are copies: a file cut short cannot fault";
#endif
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const fs::path file = tk_test::TempDir() / "shrinking.bin";
  // The bytes are 7 and not 0, so pages that later read as zeros show up in the sum.
  tk_test::WriteFile(file, std::vector<std::uint8_t>(3 * page, 7));
  const int fd = open(file.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  auto map = [&] {
    void* at = mmap(nullptr, 3 * page, PROT_READ, MAP_PRIVATE, fd, 0);
    EXPECT_NE(at, MAP_FAILED);
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(at), 3 * page);
  };
  std::uint64_t sum = 0;
  // The sum restarts at zero on each call, so each result belongs to one read alone.
  auto add = [&](std::span<const std::uint8_t> bytes) {
    sum = 0;
    for (std::uint8_t b : bytes) sum += b;
  };
  const std::span<const std::uint8_t> whole = map();
  EXPECT_TRUE(tk::ReadMapped(whole, add));
  EXPECT_EQ(sum, 7 * 3 * page);

  // The mapping stays three pages long, but its last two pages now have no file behind them, and
  // touching them raises SIGBUS.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(page)), 0);
  // The reader still runs to the end although the result is false. With 4096-byte pages the sum
  // drops from 86016 to 28672.
  EXPECT_FALSE(tk::ReadMapped(whole, add));
  EXPECT_EQ(sum, 7 * page) << "the lost pages read as zeros";
  EXPECT_THROW(tk::ReadMapped(whole, [](std::span<const std::uint8_t>) { throw tk::EInOutError("x"); }),
               tk::EInOutError);

  // A second mapping, made after the cut: three pages are asked for again, and the first alone has
  // data behind it.
  const std::span<const std::uint8_t> cut = map();
  EXPECT_TRUE(tk::ReadMapped(cut.first(page), add)) << "the guard is off again, and the first page is intact";
  // The death test runs its statement in a child process, so this one survives the fault. Volatile
  // keeps the otherwise unused read from being optimised away.
  EXPECT_DEATH({ [[maybe_unused]] volatile std::uint8_t b = cut[2 * page]; }, "");
  munmap(const_cast<std::uint8_t*>(whole.data()), 3 * page);
  munmap(const_cast<std::uint8_t*>(cut.data()), 3 * page);
  close(fd);
}

}  // namespace
