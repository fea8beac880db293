// The bmpdecode tool: PPM output, the error box's message on stderr with status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "codec/bmp.h"
#include "paths.h"

namespace {

namespace fs = std::filesystem;

// The tool is built into the same bin/ folder as the tests.
fs::path Tool() { return fs::read_symlink("/proc/self/exe").parent_path() / "bmpdecode"; }

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome Decode(const std::string& args) {
  const fs::path err = tk_test::TempDir() / "stderr.txt";
  const std::string command = "'" + Tool().string() + "' " + args + " 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BmpDecodeTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tool())) GTEST_FAIL() << "build the bmpdecode tool first: " << Tool();
  }
  fs::path dir_ = tk_test::TempDir();
};

TEST_F(BmpDecodeTool, WritesBinaryPpmTopRowFirst) {
  tk::Surface picture(2, 2, 0x010203);
  picture.setPixel(1, 0, 0xFF8000);
  tk_test::WriteFile(dir_ / "in.bmp", tk::bmp::Encode(picture, 24));
  const Outcome run = Decode("'" + (dir_ / "in.bmp").string() + "' '" + (dir_ / "out.ppm").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_ / "out.ppm"),
            std::string("P6\n2 2\n255\n\x01\x02\x03\xFF\x80\x00\x01\x02\x03\x01\x02\x03", 23));
}

TEST_F(BmpDecodeTool, ZeroLengthFileGivesAnEmptyPpm) {
  tk_test::WriteFile(dir_ / "empty.bmp", {});
  const Outcome run = Decode("'" + (dir_ / "empty.bmp").string() + "' '" + (dir_ / "out.ppm").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_ / "out.ppm"), "P6\n0 0\n255\n");
}

TEST_F(BmpDecodeTool, PrintsTheErrorBoxMessageAndFails) {
  const std::string missing = (dir_ / "missing.bmp").string();
  Outcome run = Decode("'" + missing + "' '" + (dir_ / "out.ppm").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot open file \"" + missing + "\": No such file or directory\n");

  const std::string bad = (tk_test::DataDir() / "bmpsuite/b/badwidth.bmp").string();
  run = Decode("'" + bad + "' '" + (dir_ / "out.ppm").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "File \"" + bad + "\" is not a valid bitmap: the width is -127 (it must be positive)\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.ppm"));
}

TEST_F(BmpDecodeTool, WrongArgumentsShowUsage) {
  const Outcome run = Decode("");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage: bmpdecode FILE OUT.ppm"), std::string::npos);
}

}  // namespace
