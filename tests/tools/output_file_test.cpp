// The generators' file writer: a file is replaced whole or not at all, and a failure says why.
#include "common/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  const std::vector<std::uint8_t> bytes = tk_test::ReadFile(p);
  return {bytes.begin(), bytes.end()};
}

TEST(OutputFile, WritesOrReportsWhy) {
  const fs::path dir = tk_test::TempDir();
  tk_test::WriteFile(dir / "old.bin", {'o', 'l', 'd'});
  fs::create_directory(dir / "folder");
  struct Case {
    fs::path path;
    std::string failure;  // a part of the reason, or empty when the write must succeed
    std::string left;     // what the path holds afterwards ("<folder>" or "<none>" for no file)
  } cases[] = {
      {dir / "new.bin", "", "payload"},
      {dir / "old.bin", "", "payload"},
      {dir / "missing" / "x.bin", "No such file or directory", "<none>"},
      {dir / "folder", "Is a directory", "<folder>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::string reason = tools::WriteOutputFile(c.path.string(), std::string_view("payload"));
    if (c.failure.empty()) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find("cannot write " + c.path.string()), std::string::npos) << reason;
      EXPECT_NE(reason.find(c.failure), std::string::npos) << reason;
    }
    if (c.left == "<none>")
      EXPECT_FALSE(fs::exists(c.path));
    else if (c.left == "<folder>")
      EXPECT_TRUE(fs::is_directory(c.path));
    else
      EXPECT_EQ(ReadText(c.path), c.left);
  }
  // No temporary file is left behind, whether the write worked or not.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".bin") << entry.path();
}

std::string Succeeds(const std::string&) { return {}; }
std::string Fails(const std::string& out) { return "cannot draw " + out; }
std::string Throws(const std::string&) { throw std::runtime_error("out of memory"); }

TEST(OutputFile, GeneratorExitStatus) {
  struct Case {
    std::vector<std::string> args;
    std::string (*make)(const std::string&);
    int status;
    std::string said;
  } cases[] = {
      {{"gen", "out.bmp"}, Succeeds, 0, ""},
      {{"gen"}, Succeeds, 2, "usage: gen OUT\n"},
      {{"gen", "a", "b"}, Succeeds, 2, "usage: gen OUT\n"},
      {{"gen", ""}, Succeeds, 2, "usage: gen OUT\n"},
      {{"/usr/lib/gen", "out.bmp"}, Fails, 1, "gen: cannot draw out.bmp\n"},
      {{"gen", "out.bmp"}, Throws, 1, "gen: out of memory\n"},
  };
  for (Case& c : cases) {
    std::vector<char*> argv;
    for (std::string& a : c.args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const int status = tools::RunGenerator(static_cast<int>(argv.size()), argv.data(), "OUT", c.make);
    EXPECT_EQ(status, c.status) << c.args.size() << " arguments";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
  }
}

}  // namespace
