// The program's command-line parameters as the programs read them: ParamStr(1) is the file it was
// given, when it takes one and was given one.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace tk {

// How many parameters the program was given (its options and "--" are not counted).
int ParamCount();
// Parameter `index`, from 1 to ParamCount(); 0 gives the program's own path; any other "".
std::string ParamStr(int index);

// Whether the program was given option `name` ("--resume"), and the value it was given with it ("" for
// an option that takes none, or one not given).
bool OptionGiven(const std::string& name);
std::string OptionValue(const std::string& name);

// Kept by the command line once it has read the process's arguments (and by tests).
void SetProgramParameters(std::string program, std::vector<std::string> parameters);
void SetProgramOptions(std::map<std::string, std::string> options);

}  // namespace tk
