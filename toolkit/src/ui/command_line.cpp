// --help and --version, read from /proc/self/cmdline since the programs' main() takes no arguments.
#include "ui/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/program_identity.h"
#include "ui/window_system.h"

#ifndef TK_VERSION
#define TK_VERSION "unknown"
#endif

namespace tk {

namespace {

// The registered back ends as --help lists them: "a (default), b (what it is) or c (...)".
std::string BackendChoices() {
  const auto entries = RegisteredBackends();
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += i + 1 == entries.size() ? " or " : ", ";
    text += entries[i].name;
    if (entries[i].isDefault) {
      text += " (default)";
    } else if (entries[i].help) {
      text += std::string(" (") + entries[i].help + ")";
    }
  }
  return text;
}

std::string Usage(const std::string& program) {
  std::string text = "Usage: " + program + " [--help | --version]\n";
  if (const char* summary = RegisteredProgramIdentity().summary) text += std::string(summary) + ".\n";
  text +=
      "\n"
      "Environment:\n"
      "  DRIVE_ROOT  the folder that stands for the Windows drives: a path X:\\dir\\file is read as\n"
      "              $DRIVE_ROOT/x/dir/file (default: the sample pictures that come with the program)\n"
      "  TK_SCALE    a whole factor from 1 to 8 by which the window is enlarged on the screen\n"
      "              (default: from the desktop's Xft.dpi setting; 192 DPI gives 2)\n"
      "  TK_BACKEND  the window system: " +
      BackendChoices() + "\n";
  for (const BackendEntry& entry : RegisteredBackends())
    if (entry.settings) text += entry.settings;
  return text;
}

std::vector<std::string> OwnArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the program's own name
  return args;
}

}  // namespace

std::optional<CommandLineReply> AnswerCommandLine(const std::vector<std::string>& args,
                                                  const std::string& program) {
  if (args.empty()) return std::nullopt;
  if (args.size() == 1 && args[0] == "--help") return CommandLineReply{0, false, Usage(program)};
  if (args.size() == 1 && args[0] == "--version")
    return CommandLineReply{0, false, program + " " TK_VERSION "\n"};
  const std::string& odd = args[0] == "--help" || args[0] == "--version" ? args[1] : args[0];
  return CommandLineReply{2, true, program + ": unknown argument \"" + odd + "\"\n" + Usage(program)};
}

void HandleCommandLine(const std::string& program) {
  const auto reply = AnswerCommandLine(OwnArguments(), program);
  if (!reply) return;
  std::fputs(reply->text.c_str(), reply->toError ? stderr : stdout);
  std::exit(reply->status);
}

}  // namespace tk
