// The application object: the title, the command line and the face of the window loop.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form.h"

namespace tk {
class WindowLoop;
namespace testing {
struct ApplicationAccess;
}
}  // namespace tk

// The program's face of its window loop: the title, the file and keys it takes, its forms, and the
// loop run. Everything it does with windows it hands to the loop; forms and boxes never call back
// into it.
class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // The program file's name without its folder, cut at its first ".", every character after the
  // first in lower case.
  std::string Title;

 private:
  std::unique_ptr<tk::WindowLoop> loop_;  // made before MainForm refers into it

 public:
  // The first form made; none before.
  TForm* const& MainForm;
  // The one file the program may be given on its command line: what --help calls it ("FILE") and
  // says of it (lines joined by '\n'). Left empty, the program takes no file. Set before Initialize;
  // the file given is ParamStr(1).
  struct TFileParameter {
    std::string Name;
    std::string Help;
  };
  TFileParameter FileParameter;
  // The program's keys as --help lists them: each key or keys ("F2, Ctrl+N") and what they do (lines
  // joined by '\n'). Set before Initialize.
  struct TKeyHelp {
    std::string Keys;
    std::string Help;
  };
  std::vector<TKeyHelp> KeysHelp;
  // The program's own options as --help lists them under "Options:": the name, the name of the whole
  // number it takes (empty: none) and its range, what it does; and, for an option that answers and
  // ends the program (--stats), the answer, printed on standard output with status 0 before any
  // window opens. Set before Initialize; FindCmdLineSwitch and CmdLineValue then say what was given.
  struct TOption {
    std::string Name;
    std::string Value;
    std::int64_t Min = 0, Max = 0;
    std::string Help;
    std::function<std::string()> Answer;
  };
  std::vector<TOption> Options;

  // Answers --help and --version, then opens the back end named by TK_BACKEND (the build's default
  // when unset). Without one the program cannot run: the reason is printed and the program ends with
  // status 1.
  void Initialize();
  // Makes a form; its OnCreate runs once it is complete. The first form made is the main form.
  template <class F>
  void CreateForm(F*& reference) {
    auto form = std::make_unique<F>(this);
    reference = form.get();
    AdoptForm(std::move(form));
  }
  // Shows the main form and dispatches events until it closes.
  void Run();
  // Dispatches every event that is pending now.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const;

  // The error box for an exception, as the handler boundary shows it.
  void ShowException(const std::exception& e);

  // The newest modal box still open, if any.
  TForm* ModalForm() const;

 private:
  friend struct tk::testing::ApplicationAccess;
  friend void ShowMessage(const std::string& text);  // a box of the program's own loop
  void AdoptForm(std::unique_ptr<TForm> form);
};

extern TApplication* const Application;

// Whether the program was given the option `name` ("--resume"), and the value given with it.
bool FindCmdLineSwitch(const std::string& name);
std::string CmdLineValue(const std::string& name);

// The application's title for a program file: its name without the folder, cut at the first ".",
// every character after the first in lower case.
std::string TitleFromProgramName(std::string fileName);
