// The program's command-line parameters as the programs read them: ParamStr(1) is the file it was
// given, when it takes one and was given one.
#pragma once
#include <string>
#include <vector>

namespace tk {

// How many parameters the program was given (its options and "--" are not counted).
int ParamCount();
// Parameter `index`, from 1 to ParamCount(); 0 gives the program's own path; any other "".
std::string ParamStr(int index);

// Kept by the command line once it has read the process's arguments (and by tests).
void SetProgramParameters(std::string program, std::vector<std::string> parameters);

}  // namespace tk
