// The running of windows: the back end, the handler boundary, the forms and the modal boxes open, and
// the loop that hands each event to its window and has every window paint what changed. The
// application object is a thin face over it; forms and boxes are given it as their host.
#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "ui/form_host.h"

namespace tk {

struct Event;

class WindowLoop final : public ModalHost {
 public:
  // `title` is the program's title, read whenever a box or an error needs it.
  explicit WindowLoop(const std::string& title);
  ~WindowLoop() override;

  // Opens the back end named by TK_BACKEND (the build's default when unset), unless one is open.
  // Without one the program cannot run: the reason is printed and the program ends with status 1.
  void open();
  bool opened() const { return backend_ != nullptr; }
  // `backend` (none when null) in place of the one open, with no forms and no boxes, not terminated.
  void reset(std::unique_ptr<Backend> backend);

  // Takes in a form made for the program: the first is the main form. Its OnCreate runs.
  void adopt(std::unique_ptr<TForm> form);
  // The main form; the reference stays valid as long as the loop.
  TForm* const& mainForm() const { return main_; }
  // The newest modal box still open, if any.
  TForm* modalForm() const { return modal_.empty() ? nullptr : modal_.back(); }

  // Shows the main form and dispatches events until it closes.
  void run();
  // Dispatches every event that is pending now.
  void processMessages();
  void terminate() { terminated_ = true; }
  bool terminated() const { return terminated_; }

  // --- ModalHost ---
  Backend& backend() override;  // opens the back end first if none is open
  HandlerBoundary& handlers() override { return *handlers_; }
  void formClosed(TForm& form) override;
  const std::string& title() const override { return title_; }
  TForm* boxOwner() const override { return modalForm() ? modalForm() : main_; }
  bool echoesBoxes() const override { return echoBoxes_; }
  void runModal(TForm& box) override;

 private:
  TForm* formOf(int window) const;
  void dispatch(const Event& e);
  // Paints what changed, waits for one event and hands it to its window. False once the back end has
  // no more events to give.
  bool dispatchNext();
  void flushAll();

  const std::string& title_;
  std::unique_ptr<HandlerBoundary> handlers_;
  std::unique_ptr<Backend> backend_;
  bool echoBoxes_ = false;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_ = nullptr;
  std::vector<TForm*> modal_;  // the boxes open, oldest first; each is owned by its modal loop
  bool terminated_ = false;
};

}  // namespace tk
