// The command line a program reads before its window opens: --help, --version, the one file a program
// may take, and the parameters it keeps for ParamStr.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/parameters.h"

namespace tk {
namespace {

const FileOperand kFile{"FILE", "a picture to read\nat each press"};

struct Case {
  std::vector<std::string> args;
  std::optional<int> status;            // none: the program runs
  std::vector<std::string> parameters;  // what it runs with
  std::string says;                     // the answer holds this line or part of one
};

std::string Show(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += "[" + a + "]";
  return s.empty() ? "(no arguments)" : s;
}

void Check(const Case& c, const std::optional<FileOperand>& file) {
  SCOPED_TRACE(Show(c.args));
  const CommandLine line = ReadCommandLine(c.args, "prog", file);
  if (!c.status) {
    EXPECT_FALSE(line.reply.has_value()) << line.reply->text;
    EXPECT_EQ(line.parameters, c.parameters);
    return;
  }
  ASSERT_TRUE(line.reply.has_value());
  EXPECT_EQ(line.reply->status, *c.status);
  EXPECT_EQ(line.reply->toError, *c.status != 0)
      << "answers go to standard output, refusals to standard error";
  EXPECT_TRUE(line.parameters.empty());
  EXPECT_NE(line.reply->text.find(c.says), std::string::npos) << line.reply->text;
  if (*c.status == 2) {
    const std::string usage =
        file ? "Usage: prog [--help | --version] [--] [FILE]\n" : "Usage: prog [--help | --version]\n";
    EXPECT_NE(line.reply->text.find(usage), std::string::npos) << "a refusal shows the usage:\n"
                                                               << line.reply->text;
  }
}

TEST(CommandLine, AProgramThatTakesAFileTakesOne) {
  const Case cases[] = {
      {{}, std::nullopt, {}, ""},
      {{"/tmp/pics/a.bmp"}, std::nullopt, {"/tmp/pics/a.bmp"}, ""},
      {{"pics/a b.bmp"}, std::nullopt, {"pics/a b.bmp"}, ""},
      // "--" ends the options: what follows is the file, whatever it looks like.
      {{"--", "-x.bmp"}, std::nullopt, {"-x.bmp"}, ""},
      {{"--", "--help"}, std::nullopt, {"--help"}, ""},
      {{"--", "--"}, std::nullopt, {"--"}, ""},
      {{"--"}, std::nullopt, {}, ""},
      // A name that reads like a drive path is the local file the user named.
      {{"c:x.bmp"}, std::nullopt, {"./c:x.bmp"}, ""},
      {{"C:\\pics\\a.bmp"}, std::nullopt, {"./C:\\pics\\a.bmp"}, ""},
      {{"--", "d:fish.bmp"}, std::nullopt, {"./d:fish.bmp"}, ""},
      {{"./c:x.bmp"}, std::nullopt, {"./c:x.bmp"}, ""},
      // One file at most, and no options beside --help and --version.
      {{"a.bmp", "b.bmp"}, 2, {}, "prog: one FILE at most, not \"b.bmp\" as well\n"},
      {{"--", "a.bmp", "b.bmp"}, 2, {}, "one FILE at most"},
      {{"a.bmp", "--", "b.bmp"}, 2, {}, "one FILE at most"},
      {{"-x"}, 2, {}, "prog: unknown argument \"-x\"\n"},
      {{"a.bmp", "-x"}, 2, {}, "unknown argument \"-x\""},
      {{"--frobnicate"}, 2, {}, "unknown argument \"--frobnicate\""},
      {{"a.bmp", "--help"}, 2, {}, "unknown argument \"--help\""},
      {{"--help", "a.bmp"}, 2, {}, "unknown argument \"a.bmp\""},
      {{"--version", "--help"}, 2, {}, "unknown argument \"--help\""},
      // --help and --version alone answer.
      {{"--help"}, 0, {}, "Usage: prog [--help | --version] [--] [FILE]\n"},
      {{"--help"}, 0, {}, "\n  FILE        a picture to read\n              at each press\n"},
      {{"--help"}, 0, {}, "\nEnvironment:\n"},
      {{"--version"}, 0, {}, "prog "},
  };
  for (const Case& c : cases) Check(c, kFile);
}

TEST(CommandLine, AProgramThatTakesNoFileRefusesEveryOne) {
  const Case cases[] = {
      {{}, std::nullopt, {}, ""},
      {{"a.bmp"}, 2, {}, "prog: unknown argument \"a.bmp\"\n"},
      {{"/tmp/a.bmp"}, 2, {}, "unknown argument \"/tmp/a.bmp\""},
      {{"c:x.bmp"}, 2, {}, "unknown argument \"c:x.bmp\""},
      {{"--"}, 2, {}, "unknown argument \"--\""},
      {{"--", "a.bmp"}, 2, {}, "unknown argument \"--\""},
      {{"-x"}, 2, {}, "unknown argument \"-x\""},
      {{"--help", "--version"}, 2, {}, "unknown argument \"--version\""},
      {{"--help"}, 0, {}, "Usage: prog [--help | --version]\n"},
      {{"--version"}, 0, {}, "prog "},
  };
  for (const Case& c : cases) Check(c, std::nullopt);
  // Its usage names no file.
  const std::string usage = ReadCommandLine({"--help"}, "prog").reply->text;
  EXPECT_EQ(usage.find("FILE"), std::string::npos) << usage;
  EXPECT_EQ(usage.find("[--]"), std::string::npos) << usage;
}

// The keys a program lists come under "Keys:", after the file and before the environment, each in a
// column of its own; a name too wide for the column stands on a line of its own. A refusal shows them
// too, as part of the usage; a program that lists none has no such section.
TEST(CommandLine, HelpListsTheProgramsKeys) {
  const std::vector<KeyHelp> keys = {{"F2, Ctrl+N", "a new game"},
                                     {"Ctrl+Z", "take it back\nall of it"},
                                     {"Ctrl+Shift+Z, Ctrl+Y", "again"}};
  const std::string help = ReadCommandLine({"--help"}, "prog", kFile, keys).reply->text;
  const std::string listed =
      "\nKeys:\n"
      "  F2, Ctrl+N      a new game\n"
      "  Ctrl+Z          take it back\n"
      "                  all of it\n"
      "  Ctrl+Shift+Z, Ctrl+Y\n"
      "                  again\n"
      "\nEnvironment:\n";
  EXPECT_NE(help.find("at each press\n" + listed), std::string::npos) << help;
  const auto refusal = ReadCommandLine({"-x"}, "prog", std::nullopt, keys).reply;
  EXPECT_NE(refusal->text.find(listed), std::string::npos) << refusal->text;
  EXPECT_EQ(ReadCommandLine({"--help"}, "prog", kFile).reply->text.find("Keys:"), std::string::npos);
}

TEST(CommandLine, VersionIsOneLine) {
  const auto reply = ReadCommandLine({"--version"}, "prog", kFile).reply;
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->text.rfind("prog ", 0), 0u) << reply->text;
  EXPECT_EQ(reply->text.find('\n'), reply->text.size() - 1) << reply->text;
}

TEST(ProgramParameters, ParamStrCountsFromOneAndZeroIsTheProgram) {
  SetProgramParameters("/usr/games/prog", {"a.bmp"});
  EXPECT_EQ(ParamCount(), 1);
  EXPECT_EQ(ParamStr(0), "/usr/games/prog");
  EXPECT_EQ(ParamStr(1), "a.bmp");
  EXPECT_EQ(ParamStr(2), "");
  EXPECT_EQ(ParamStr(-1), "");
  SetProgramParameters("", {});
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_EQ(ParamStr(0), "");
  EXPECT_EQ(ParamStr(1), "");
}

}  // namespace
}  // namespace tk
