// The program's parameters, kept once the command line has been read.
#include "core/parameters.h"

namespace tk {

namespace {

std::string& ProgramPath() {
  static std::string path;
  return path;
}

std::vector<std::string>& Parameters() {
  static std::vector<std::string> parameters;
  return parameters;
}

std::map<std::string, std::string>& Options() {
  static std::map<std::string, std::string> options;
  return options;
}

}  // namespace

bool OptionGiven(const std::string& name) { return Options().count(name) != 0; }

std::string OptionValue(const std::string& name) {
  const auto it = Options().find(name);
  return it == Options().end() ? std::string() : it->second;
}

void SetProgramOptions(std::map<std::string, std::string> options) { Options() = std::move(options); }

int ParamCount() { return static_cast<int>(Parameters().size()); }

std::string ParamStr(int index) {
  if (index == 0) return ProgramPath();
  if (index < 1 || index > ParamCount()) return "";
  return Parameters()[static_cast<std::size_t>(index - 1)];
}

void SetProgramParameters(std::string program, std::vector<std::string> parameters) {
  ProgramPath() = std::move(program);
  Parameters() = std::move(parameters);
}

}  // namespace tk
