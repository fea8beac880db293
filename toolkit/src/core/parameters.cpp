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

}  // namespace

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
