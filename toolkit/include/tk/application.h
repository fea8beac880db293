// The application object: its title, its forms, the event loop and the handler boundary.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "form.h"

namespace tk {
class Backend;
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

  // Opens the window system named by TK_BACKEND ("sdl2" when unset). Without one the program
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

  // A modal box captioned with the title; returns when the user closes it.
  void MessageBox(const std::string& text);
  // The error box for an exception that reached a handler boundary.
  void ShowException(const std::exception& e);
  // The handler boundary, the one way the toolkit runs a program's handler: calls `handler`, if it
  // is set, with `args`; an exception it throws becomes an error box and the program goes on.
  template <class Handler, class... Args>
  void Fire(const Handler& handler, Args&&... args) {
    if (handler) RunGuarded([&] { handler(std::forward<Args>(args)...); });
  }

  // The newest modal box still open, if any.
  TForm* ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }

 private:
  friend class TForm;
  friend struct tk::testing::ApplicationAccess;
  tk::Backend& Backend();
  TForm* FormOf(int window) const;
  void FormClosed(TForm* form);
  void RunGuarded(const std::function<void()>& call);
  // Shows the error box for a message; if even that fails, writes both to standard error.
  void HandleException(const char* what) noexcept;
  void AdoptForm(std::unique_ptr<TForm> form);
  void Dispatch(const tk::Event& e);
  void FlushAll();
  void RunModal(TForm* box);
  std::unique_ptr<tk::Backend> backend_;
  std::vector<std::unique_ptr<TForm>> forms_;
  std::vector<std::unique_ptr<TForm>> boxes_;
  std::vector<TForm*> modal_;
  bool terminated_ = false;
  bool echoBoxes_ = false;
};

extern TApplication* const Application;

// The application's title for a program file: its name without the folder, cut at the first ".",
// every character after the first in lower case.
std::string TitleFromProgramName(std::string fileName);
