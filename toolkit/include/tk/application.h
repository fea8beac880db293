// The application object: its title, its forms, the back end it opens and the event loop.
#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "form.h"

class TApplication;

namespace tk {
class Backend;
class HandlerBoundary;
class ModalHost;
struct Event;
ModalHost& HostOf(TApplication& application);
namespace testing {
struct ApplicationAccess;
}
}  // namespace tk

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // The program file's name without its folder, cut at its first ".", every character after the
  // first in lower case.
  std::string Title;
  TForm* MainForm = nullptr;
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

  // Opens the back end named by TK_BACKEND (the build's default when unset). Without one the program
  // cannot run: the reason is printed and the program ends with status 1.
  void Initialize();
  // Makes a form; its OnCreate runs once it is complete. The first form made is the main form.
  template <class F>
  void CreateForm(F*& reference) {
    auto form = std::make_unique<F>(this);
    reference = form.get();
    AdoptForm(std::move(form));
    reference->AfterConstruction();
  }
  // Shows the main form and dispatches events until it closes.
  void Run();
  // Dispatches every event that is pending now.
  void ProcessMessages();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // The error box for an exception, as the handler boundary shows it.
  void ShowException(const std::exception& e);

  // The newest modal box still open, if any.
  TForm* ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }

 private:
  class Host;  // what the application gives its forms (application.cpp)
  friend class Host;
  friend tk::ModalHost& tk::HostOf(TApplication& application);
  friend struct tk::testing::ApplicationAccess;
  tk::Backend& Backend();
  TForm* FormOf(int window) const;
  void AdoptForm(std::unique_ptr<TForm> form);
  void Dispatch(const tk::Event& e);
  bool DispatchNext();
  void FlushAll();
  std::unique_ptr<Host> host_;
  std::unique_ptr<tk::HandlerBoundary> handlers_;
  std::unique_ptr<tk::Backend> backend_;
  std::vector<std::unique_ptr<TForm>> forms_;
  std::vector<TForm*> modal_;  // the boxes open, oldest first; each is owned by its modal loop
  bool terminated_ = false;
  bool echoBoxes_ = false;
};

extern TApplication* const Application;

// The application's title for a program file: its name without the folder, cut at the first ".",
// every character after the first in lower case.
std::string TitleFromProgramName(std::string fileName);
