// --help, --version and a file, read from /proc/self/cmdline since the programs' main() takes no arguments.
#include "ui/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/drives.h"
#include "core/parameters.h"
#include "core/program_identity.h"
#include "core/translation.h"
#include "core/whole_file.h"
#include "ui/backend.h"

#ifndef TK_VERSION
#define TK_VERSION "unknown"
#endif

namespace tk {

namespace {

// The characters of UTF-8 `text` (its bytes other than continuation bytes).
std::size_t Utf8Length(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The registered back ends as --help lists them: "a (default), b (what it is) or c (...)".
std::string BackendChoices() {
  const auto entries = RegisteredBackends();
  std::vector<std::string> names;
  for (const BackendEntry& entry : entries) {
    if (entry.isDefault) {
      // TRANSLATORS: a back end's name in the list of TK_BACKEND's values of --help.
      names.push_back(Format(Tr("{1} (default)"), {entry.name}));
    } else if (entry.help) {
      names.push_back(Format("{1} ({2})", {entry.name, Tr(entry.help)}));
    } else {
      names.push_back(entry.name);
    }
  }
  std::string text;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
  if (names.size() < 2) return text + (names.empty() ? "" : names.back());
  // TRANSLATORS: the last two choices of a list: "a, b or c".
  return Format(Tr("{1} or {2}"), {text, names.back()});
}

// One entry of --help: its name in a column `column` characters wide and its lines beside it (the
// column counts characters, not bytes); a name too wide for the column stands on a line of its own.
std::string Entry(const std::string& name, const std::string& help, std::size_t column) {
  std::string first = "  " + name;
  const std::string indent(column, ' ');
  std::string text;
  if (Utf8Length(first) + 2 > column) {
    text = first + "\n";
    first = indent;
  } else {
    first += std::string(column - Utf8Length(first), ' ');
  }
  std::size_t start = 0;
  for (bool isFirst = true; start <= help.size(); isFirst = false) {
    const std::size_t end = std::min(help.find('\n', start), help.size());
    text += (isFirst ? first : indent) + help.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return text;
}

std::string Usage(const std::string& program, const std::optional<FileOperand>& file,
                  const std::vector<KeyHelp>& keys, const std::vector<OptionHelp>& options) {
  const std::string fileTail = file ? " [--] [" + std::string(Tr(file->name.c_str())) + "]\n" : "\n";
  const std::string first = Format(Tr("Usage: {1} [--help | --version]"), {program});
  std::string text = first + fileTail;
  if (!options.empty()) {
    // The second form of the usage, its program's name under the first one's.
    const std::string before = first.substr(0, std::min(first.find(program), first.size()));
    text += std::string(Utf8Length(before), ' ') + program + " " + Tr("[OPTION...]") + fileTail;
  }
  if (const char* summary = RegisteredProgramIdentity().summary) text += std::string(Tr(summary)) + ".\n";
  if (file) text += "\n" + Entry(Tr(file->name.c_str()), Tr(file->help.c_str()), 14);
  if (!options.empty()) {
    text += "\n" + std::string(Tr("Options:")) + "\n";
    for (const OptionHelp& o : options)
      text += Entry(o.name + (o.value.empty() ? "" : " " + std::string(Tr(o.value.c_str()))), Tr(o.help.c_str()), 14);
  }
  if (!keys.empty()) {
    text += "\n" + std::string(Tr("Keys:")) + "\n";
    for (const KeyHelp& key : keys) text += Entry(Tr(key.keys.c_str()), Tr(key.help.c_str()), 18);
  }
  text += Format(Tr("\n"
                    "Environment:\n"
                    "  DRIVE_ROOT  the folder that stands for the Windows drives: a path X:\\dir\\file is read as\n"
                    "              $DRIVE_ROOT/x/dir/file (default: the sample pictures that come with the program)\n"
                    "  TK_SCALE    a whole factor from 1 to 8 by which the window is enlarged on the screen\n"
                    "              (default: from the desktop's Xft.dpi setting; 192 DPI gives 2)\n"
                    "  TK_BACKEND  the window system: {1}\n"),
                 {BackendChoices()});
  for (const BackendEntry& entry : RegisteredBackends())
    if (entry.settings) text += Tr(entry.settings);
  return text;
}

// A file named like a Windows drive path ("c:x.bmp") would be read from the drive folder; "./" keeps
// it the file in the working folder that the user named.
std::string AsLocalPath(const std::string& name) { return IsDrivePath(name) ? "./" + name : name; }

std::vector<std::string> OwnArguments() {
  const std::string all = ReadWholeFile("/proc/self/cmdline").value_or(std::string());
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

CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& program,
                            const std::optional<FileOperand>& file, const std::vector<KeyHelp>& keys,
                            const std::vector<OptionHelp>& options) {
  const auto refuse = [&](const std::string& why) {
    return CommandLine{CommandLineReply{2, true, program + ": " + why + "\n" + Usage(program, file, keys, options)},
                       {}};
  };
  if (args.size() == 1 && args[0] == "--help")
    return {CommandLineReply{0, false, Usage(program, file, keys, options)}, {}};
  if (args.size() == 1 && args[0] == "--version")
    return {CommandLineReply{0, false, program + " " TK_VERSION "\n"}, {}};
  // --help and --version stand alone: what follows them is what the program does not take.
  if (args.size() > 1 && (args[0] == "--help" || args[0] == "--version"))
    return refuse(Format(Tr("unknown argument \"{1}\""), {args[1]}));
  std::vector<std::string> parameters;
  std::map<std::string, std::string> given;
  bool inOptions = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto option = std::find_if(options.begin(), options.end(), [&](const OptionHelp& o) { return o.name == arg; });
    if (inOptions && option != options.end() && !given.count(arg)) {
      if (option->value.empty()) {
        given[arg] = "";
        continue;
      }
      const std::string value = i + 1 < args.size() ? args[i + 1] : "";
      std::int64_t v = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || v < option->min ||
          v > option->max) {
        // TRANSLATORS: a refused option's value: "--game takes a whole number from 0 to 9, not "x"".
        return refuse(Format(Tr("{1} takes a whole number from {2} to {3}, not \"{4}\""),
                             {arg, std::to_string(option->min), std::to_string(option->max), value}));
      }
      given[arg] = std::to_string(v);
      ++i;
      continue;
    }
    if (inOptions && arg == "--" && file) {
      inOptions = false;
    } else if ((inOptions && arg.size() > 1 && arg[0] == '-') || !file) {
      return refuse(Format(Tr("unknown argument \"{1}\""), {arg}));
    } else if (!parameters.empty()) {
      return refuse(Format(Tr("one {1} at most, not \"{2}\" as well"), {Tr(file->name.c_str()), arg}));
    } else {
      parameters.push_back(AsLocalPath(arg));
    }
  }
  return {std::nullopt, parameters, given};
}

void HandleCommandLine(const std::string& program, const std::optional<FileOperand>& file,
                       const std::vector<KeyHelp>& keys, const std::vector<OptionHelp>& options) {
  // The toolkit's texts from here on in the user's language: the program's catalogue is named after it.
  SelectMessages(program);
  std::vector<std::string> args = OwnArguments();
  const CommandLine line = ReadCommandLine(args, program, file, keys, options);
  if (line.reply) {
    std::fputs(line.reply->text.c_str(), line.reply->toError ? stderr : stdout);
    std::exit(line.reply->status);
  }
  SetProgramParameters(ExecutableFile().string(), line.parameters);
  SetProgramOptions(line.options);
}

}  // namespace tk
