// Kept files: a write leaves the old file or the new one whole, a read takes only what its check takes
// and sets everything else aside with one line, and the kept forms and results read back what was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tk/kept_game.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/kept_file.h"
#include "paths.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A check that takes the form "results" as WriteStatistics writes it.
std::optional<std::string> TakesResults(std::string_view bytes) {
  try {
    ReadStatistics(bytes);
    return std::nullopt;
  } catch (const EKeptForm& e) {
    return std::string(e.what());
  }
}

const std::string kGoodResults = WriteStatistics({5, 2, 40, 61000});

// What lies where a kept file should be, made by each row.
struct Unreadable {
  const char* name;
  void (*make)(const fs::path&);
};

const Unreadable kUnreadable[] = {
    {"cut short", [](const fs::path& p) { Put(p, kGoodResults.substr(0, kGoodResults.size() - 5)); }},
    {"garbage", [](const fs::path& p) { Put(p, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
    {"another version", [](const fs::path& p) { Put(p, "desktop-trio results 2\nstarted 5\nwon 2\nend\n"); }},
    {"absurd sizes",
     [](const fs::path& p) {
       Put(p, "desktop-trio results 1\nstarted 99999999999999999999999\nwon 0\nfewest-moves -1\nshortest-ms -1\nend\n");
     }},
    {"more won than started",
     [](const fs::path& p) { Put(p, "desktop-trio results 1\nstarted 1\nwon 2\nfewest-moves 3\nshortest-ms 4\nend\n"); }},
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"a huge file", [](const fs::path& p) { fs::resize_file((Put(p, "x"), p), std::uintmax_t{1} << 32); }},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
};

TEST(KeptFileTest, WhatCannotBeReadIsSetAsideAndNothingOfItIsTaken) {
  for (const Unreadable& u : kUnreadable) {
    SCOPED_TRACE(u.name);
    const fs::path dir = tk_test::TempDir();
    const fs::path file = dir / "results";
    u.make(file);
    const KeptRead read = ReadKeptFile(file, 4096, TakesResults);
    EXPECT_EQ(read.outcome, KeptRead::Outcome::SetAside);
    EXPECT_FALSE(read.reason.empty());
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(read.asidePath, dir / "results.unreadable");
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "the next start is a fresh one";
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "results.unreadable")));
    // The next read finds nothing, and a write puts a good file in its place.
    EXPECT_EQ(ReadKeptFile(file, 4096, TakesResults).outcome, KeptRead::Outcome::None);
    ASSERT_EQ(WriteKeptFile(file, kGoodResults), std::nullopt);
    EXPECT_EQ(ReadKeptFile(file, 4096, TakesResults).outcome, KeptRead::Outcome::Read);
  }
}

TEST(KeptFileTest, AGoodFileIsReadAndNoFileIsNone) {
  const fs::path dir = tk_test::TempDir();
  EXPECT_EQ(ReadKeptFile(dir / "results", 4096, TakesResults).outcome, KeptRead::Outcome::None);
  ASSERT_EQ(WriteKeptFile(dir / "deeper" / "results", kGoodResults), std::nullopt) << "the folders are made";
  const KeptRead read = ReadKeptFile(dir / "deeper" / "results", 4096, TakesResults);
  ASSERT_EQ(read.outcome, KeptRead::Outcome::Read);
  EXPECT_EQ(read.bytes, kGoodResults);
  EXPECT_EQ(fs::status(dir / "deeper").permissions() & fs::perms::all, fs::perms::owner_all);
}

// A write that cannot be made leaves the old file as it was and no new file behind.
TEST(KeptFileTest, AFailedWriteLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  const fs::path dir = tk_test::TempDir();
  ASSERT_EQ(WriteKeptFile(dir / "results", kGoodResults), std::nullopt);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const auto why = WriteKeptFile(dir / "results", "new");
  fs::permissions(dir, fs::perms::owner_all);
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(Slurp(dir / "results"), kGoodResults);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A write that finds no room (here a file where its folder should be, which root cannot get past either)
// says why and leaves the kept file as it was.
TEST(KeptFileTest, AWriteWithNoRoomCostsTheKeptFileOnly) {
  const fs::path dir = tk_test::TempDir();
  ASSERT_EQ(WriteKeptFile(dir / "results", kGoodResults), std::nullopt);
  const auto why = WriteKeptFile(dir / "results" / "inner", "new");
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(Slurp(dir / "results"), kGoodResults);
}

// Two writers at once, each writing its own whole file many times: every read in between finds one
// of the two whole, never a mix, and no new file is left behind.
TEST(KeptFileTest, TwoWritersNeverLeaveATornFile) {
  const fs::path dir = tk_test::TempDir();
  const fs::path file = dir / "game";
  const std::string a(20000, 'a'), b(30000, 'b');
  ASSERT_EQ(WriteKeptFile(file, a, false), std::nullopt);
  std::thread one([&] {
    for (int i = 0; i < 300; ++i) WriteKeptFile(file, a, false);
  });
  std::thread two([&] {
    for (int i = 0; i < 300; ++i) WriteKeptFile(file, b, false);
  });
  int reads = 0;
  for (; reads < 600; ++reads) {
    const std::string seen = Slurp(file);
    ASSERT_TRUE(seen == a || seen == b) << "a file of " << seen.size() << " bytes";
  }
  one.join();
  two.join();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(KeptFileTest, TheFolderFollowsXdgStateHomeOrHome) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedState = state ? state : "", savedHome = home ? home : "";
  ::setenv("XDG_STATE_HOME", "/s", 1);
  ::setenv("HOME", "/h", 1);
  EXPECT_EQ(KeptFolder("tileslide"), fs::path("/s/desktop-trio/tileslide"));
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the base directory rules say
  EXPECT_EQ(KeptFolder("tileslide"), fs::path("/h/.local/state/desktop-trio/tileslide"));
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(KeptFolder("picjigsaw"), fs::path("/h/.local/state/desktop-trio/picjigsaw"));
  ::unsetenv("HOME");
  EXPECT_EQ(KeptFolder("picjigsaw"), fs::path());
  state ? ::setenv("XDG_STATE_HOME", savedState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  home ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST(KeptFormTest, ResultsReadBackAndWinsSetBests) {
  TGameStatistics s{3, 0, -1, -1};
  const TWinRecord first = RecordWin(s, 50, 90'000);
  EXPECT_TRUE(first.fewestMoves && first.shortestTime);
  const TWinRecord second = RecordWin(s, 40, 120'000);
  EXPECT_TRUE(second.fewestMoves);
  EXPECT_FALSE(second.shortestTime);
  const TWinRecord third = RecordWin(s, 60, 120'000);
  EXPECT_FALSE(third.fewestMoves || third.shortestTime);
  const TGameStatistics back = ReadStatistics(WriteStatistics(s));
  EXPECT_EQ(back.started, 3);
  EXPECT_EQ(back.won, 3);
  EXPECT_EQ(back.fewestMoves, 40);
  EXPECT_EQ(back.shortestMs, 90'000);
}

// The reader's refusals: each line a kept form gets wrong.
TEST(KeptFormTest, TheReaderTakesOnlyWhatItWasAskedFor) {
  struct Case {
    const char* bytes;
    const char* why;
  };
  const Case cases[] = {
      {"n 5", "cut short"},
      {"", "missing"},
      {"m 5\n", "not \"n\""},
      {"nn 5\n", "not \"n\""},
      {"n 05x\n", "not a number"},
      {"n  5\n", "not a number"},
      {"n +5\n", "not a number"},
      {"n 05\n", "not a number"},
      {"n -0\n", "not a number"},
      {"n 11\n", "out of range"},
      {"n 5 5\n", "too many numbers"},
      {"n\n", "too few numbers"},
      {"n 5\nend\nx", "bytes after the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      TKeptReader r(c.bytes);
      r.Numbers("n", 1, 1, 0, 10);
      r.End();
      ADD_FAILURE() << "taken";
    } catch (const EKeptForm& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  TKeptReader ok("n 5\nt a b\nend\n");
  EXPECT_EQ(ok.Number("n", 0, 10), 5);
  EXPECT_EQ(ok.Text("t", 10), "a b");
  ok.End();
}

}  // namespace
}  // namespace tk
