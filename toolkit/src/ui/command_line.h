// The command line every toolkit program understands: --help, --version and, for a program that
// takes one, a file.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// The one file a program may be given: what --help calls it and what it says of it.
struct FileOperand {
  std::string name;  // "FILE"
  std::string help;  // lines after the name in --help, joined by '\n'
};

// A key or keys of the program and what they do, as --help lists them under "Keys:".
struct KeyHelp {
  std::string keys;  // "F2, Ctrl+N"
  std::string help;  // lines joined by '\n'
};

// An option of the program's own ("--resume", "--game N"): its name, the name of the value it takes
// (empty: none) with the range of that whole number, and what --help says of it.
struct OptionHelp {
  std::string name;   // "--game"
  std::string value;  // "N", or empty
  std::int64_t min = 0, max = 0;
  std::string help;  // lines joined by '\n'
};

struct CommandLineReply {
  int status = 0;        // the program's exit status
  bool toError = false;  // written to standard error rather than standard output
  std::string text;
};

// What `args` (the arguments after the program name) ask for: an answer that ends the program — the
// usage (--help, status 0), its version (--version, status 0), or the usage on standard error with
// status 2 for anything it does not take — or else the parameters it runs with: the file, when the
// program takes one (`file`) and was given one. "--" ends the options, so a file may start with "-".
// Options of `options` given are kept in `options`, by name, with their values ("" for one that takes
// none); a value out of its range or missing is refused as an unknown argument is.
struct CommandLine {
  std::optional<CommandLineReply> reply;
  std::vector<std::string> parameters;
  std::map<std::string, std::string> options;
};
CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& program,
                            const std::optional<FileOperand>& file = std::nullopt,
                            const std::vector<KeyHelp>& keys = {}, const std::vector<OptionHelp>& options = {});

// Reads the process's own arguments (main() takes none): answers and ends the program when they ask
// for an answer, else keeps the parameters for ParamStr.
void HandleCommandLine(const std::string& program, const std::optional<FileOperand>& file = std::nullopt,
                       const std::vector<KeyHelp>& keys = {}, const std::vector<OptionHelp>& options = {});

}  // namespace tk
