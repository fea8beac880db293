// The command line every toolkit program understands: --help and --version.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tk {

struct CommandLineReply {
  int status = 0;        // the program's exit status
  bool toError = false;  // written to standard error rather than standard output
  std::string text;
};

// What a program answers to `args` (its arguments after the program name): nothing for no arguments,
// else the usage (--help, status 0), its version (--version, status 0), or the usage on standard
// error with status 2 for anything else.
std::optional<CommandLineReply> AnswerCommandLine(const std::vector<std::string>& args,
                                                  const std::string& program);

// Reads the process's own arguments (main() takes none) and, when they ask for anything, prints the
// answer and ends the program with its status.
void HandleCommandLine(const std::string& program);

}  // namespace tk
