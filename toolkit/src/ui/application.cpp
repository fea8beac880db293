// The application object: back end choice, the event loop, the host its forms are given.
#include <errno.h>
#include <tk/application.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "ui/command_line.h"
#include "ui/form_host.h"
#include "ui/handler_boundary.h"
#include "ui/message_box.h"
#include "ui/test_hooks.h"
#include "ui/backend.h"

std::string TitleFromProgramName(std::string name) {
  if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (const auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

// The narrow view of the application that its forms and boxes work through.
class TApplication::Host final : public tk::ModalHost {
 public:
  explicit Host(TApplication& app) : app_(app) {}

  tk::Backend& backend() override { return app_.Backend(); }
  tk::HandlerBoundary& handlers() override { return *app_.handlers_; }
  void formClosed(TForm& form) override {
    if (&form == app_.MainForm) app_.Terminate();
  }
  const std::string& title() const override { return app_.Title; }
  TForm* boxOwner() const override { return app_.ModalForm() ? app_.ModalForm() : app_.MainForm; }
  void beginModal(TForm& box) override {
    // A modal box takes the pointer and the keyboard: captures, pressed buttons and held keys of
    // other windows end here.
    for (const auto& f : app_.forms_) f->CancelMode();
    for (TForm* f : app_.modal_) f->CancelMode();
    app_.modal_.push_back(&box);
  }
  void endModal(TForm& box) override { std::erase(app_.modal_, &box); }
  bool dispatchNext() override { return app_.DispatchNext(); }
  void flushAll() override { app_.FlushAll(); }
  bool echoesBoxes() const override { return app_.echoBoxes_; }

 private:
  TApplication& app_;
};

TApplication* const Application = [] {
  static TApplication app;
  return &app;
}();

namespace tk {

ModalHost& HostOf(TApplication& application) { return *application.host_; }
ModalHost& ApplicationHost() { return HostOf(*Application); }

}  // namespace tk

TApplication::TApplication()
    : Title(TitleFromProgramName(program_invocation_name ? program_invocation_name : "")),
      host_(std::make_unique<Host>(*this)),
      handlers_(std::make_unique<tk::HandlerBoundary>(
          [this](const std::string& text) { tk::MessageBox::show(*host_, text); },
          [this] { return Title; })) {}

TApplication::~TApplication() {
  modal_.clear();
  forms_.clear();
}

void TApplication::Initialize() {
  if (backend_) return;
  // --help and --version answer before any window opens, and a file given is kept for ParamStr.
  std::vector<tk::KeyHelp> keys;
  for (const TKeyHelp& k : KeysHelp) keys.push_back({k.Keys, k.Help});
  tk::HandleCommandLine(Title,
                        FileParameter.Name.empty()
                            ? std::nullopt
                            : std::optional(tk::FileOperand{FileParameter.Name, FileParameter.Help}),
                        keys);
  const char* name = std::getenv("TK_BACKEND");
  try {
    const tk::BackendEntry& entry = name && *name ? tk::FindBackend(name) : tk::DefaultBackend();
    backend_ = entry.create();
    echoBoxes_ = entry.echoesBoxes;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), e.what());
    std::exit(1);
  }
}

tk::Backend& TApplication::Backend() {
  if (!backend_) Initialize();
  return *backend_;
}

namespace tk::testing {

struct ApplicationAccess {
  static void Reset(TApplication& app, std::unique_ptr<Backend> backend) {
    app.modal_.clear();
    app.forms_.clear();
    app.MainForm = nullptr;
    app.terminated_ = false;
    app.backend_ = std::move(backend);
  }
};

void ResetApplication(std::unique_ptr<Backend> backend) {
  ApplicationAccess::Reset(*Application, std::move(backend));
  ForgetShownMessages();
}

}  // namespace tk::testing

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  if (!MainForm) MainForm = form.get();
  forms_.push_back(std::move(form));
}

TForm* TApplication::FormOf(int id) const {
  for (const auto& f : forms_)
    if (f->Window() == id) return f.get();
  for (TForm* f : modal_)
    if (f->Window() == id) return f;
  return nullptr;
}

void TApplication::FlushAll() {
  for (const auto& f : forms_) f->Flush();
  for (TForm* f : modal_) f->Flush();
}

void TApplication::Dispatch(const tk::Event& e) {
  TForm* form = FormOf(e.window);
  if (!form || form->Closed()) return;
  using T = tk::Event::Type;
  const TForm* modal = ModalForm();
  const bool blocked = modal && form != modal;
  switch (e.type) {
    case T::Resized:
    case T::Expose:
    case T::FocusLost:
      form->HandleEvent(e);
      break;
    default:
      // While a modal box is open the other windows still repaint but take no input.
      if (!blocked) form->HandleEvent(e);
      break;
  }
}

bool TApplication::DispatchNext() {
  FlushAll();
  auto e = Backend().waitEvent();
  if (!e) return false;
  Dispatch(*e);
  return true;
}

void TApplication::Run() {
  if (!MainForm) return;
  try {
    if (!MainForm->Closed() && !MainForm->Visible()) MainForm->Show();
    while (!terminated_ && !MainForm->Closed() && DispatchNext()) {
    }
    // The display went away (or a headless queue ran out): close as the user would.
    if (!MainForm->Closed()) MainForm->Close();
  } catch (const std::exception& e) {
    // Outside every handler: the window itself cannot be shown or painted.
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), e.what());
    std::exit(1);
  }
}

void TApplication::ProcessMessages() {
  FlushAll();
  while (auto e = Backend().pollEvent()) {
    Dispatch(*e);
    FlushAll();
  }
}

void TApplication::ShowException(const std::exception& e) { handlers_->showError(e); }
