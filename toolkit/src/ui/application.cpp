// The application object: back end choice, the event loop, modal boxes and the error boundary.
#include <errno.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <tk/message_box.h>
#include <tk/application.h>

#include "text/font.h"
#include "ui/command_line.h"
#include "ui/font_of.h"
#include "ui/test_hooks.h"
#include "ui/window_system.h"

std::string TitleFromProgramName(std::string name) {
  if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (const auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

namespace {

// Breaks text into lines no wider than `maxWidth`, at spaces where possible.
std::vector<std::string> WrapText(const tk::Font& font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string rest = text.substr(start, end - start);
    while (font.textWidth(rest) > maxWidth && rest.size() > 1) {
      // The longest prefix that fits, cut at its last space when it has one.
      std::size_t fit = 1;
      while (fit < rest.size() && font.textWidth(rest.substr(0, fit + 1)) <= maxWidth) ++fit;
      while (fit < rest.size() && (static_cast<unsigned char>(rest[fit]) & 0xC0) == 0x80) --fit;  // UTF-8
      if (fit == 0) fit = 1;
      const std::size_t space = rest.rfind(' ', fit);
      const std::size_t cut = (space != std::string::npos && space > 0) ? space : fit;
      lines.push_back(rest.substr(0, cut));
      rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
    start = end + 1;
  }
  return lines;
}

// Every box shown, oldest first: what tests read.
std::vector<TShownMessage> shownMessages;

}  // namespace

TApplication* const Application = [] {
  static TApplication app;
  return &app;
}();

TApplication::TApplication() : Title(TitleFromProgramName(program_invocation_name ? program_invocation_name : "")) {}

TApplication::~TApplication() {
  boxes_.clear();
  forms_.clear();
}

void TApplication::Initialize() {
  if (backend_) return;
  // --help and --version answer before any window opens.
  tk::HandleCommandLine(Title);
  const char* name = std::getenv("TK_BACKEND");
  try {
    const tk::BackendEntry& entry = tk::FindBackend(name && *name ? name : "sdl2");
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
    app.boxes_.clear();
    app.forms_.clear();
    app.MainForm = nullptr;
    app.terminated_ = false;
    app.backend_ = std::move(backend);
  }
};

void ResetApplication(std::unique_ptr<Backend> backend) {
  ApplicationAccess::Reset(*Application, std::move(backend));
  shownMessages.clear();
}

const std::vector<TShownMessage>& ShownMessages() { return shownMessages; }

}  // namespace tk::testing

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  if (!MainForm) MainForm = form.get();
  forms_.push_back(std::move(form));
}

TForm* TApplication::FormOf(int id) const {
  for (const auto& f : forms_)
    if (f->Window() == id) return f.get();
  for (const auto& f : boxes_)
    if (f->Window() == id) return f.get();
  return nullptr;
}

void TApplication::FormClosed(TForm* form) {
  if (form == MainForm) Terminate();
}

void TApplication::FlushAll() {
  for (const auto& f : forms_) f->Flush();
  for (const auto& f : boxes_) f->Flush();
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

void TApplication::Run() {
  if (!MainForm) return;
  try {
    if (!MainForm->Closed() && !MainForm->Visible()) MainForm->Show();
    while (!terminated_ && !MainForm->Closed()) {
      FlushAll();
      auto e = Backend().waitEvent();
      if (!e) break;
      Dispatch(*e);
    }
    // The window system went away (or a headless queue ran out): close as the user would.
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

void TApplication::RunModal(TForm* box) {
  // A modal box takes the pointer and the keyboard: captures, pressed buttons and held keys of
  // other windows end here.
  for (const auto& f : forms_) f->CancelMode();
  for (const auto& f : boxes_)
    if (f.get() != box) f->CancelMode();
  modal_.push_back(box);
  // However the loop ends, even by an exception, the box stops being modal and goes away.
  struct Cleanup {
    std::function<void()> run;
    ~Cleanup() { run(); }
  } cleanup{[this, box] {
    modal_.pop_back();
    std::erase_if(boxes_, [box](const auto& f) { return f.get() == box; });
  }};
  box->Show();
  while (!box->Closed()) {
    FlushAll();
    auto e = Backend().waitEvent();
    if (!e) break;
    Dispatch(*e);
  }
  if (!box->Closed()) box->Close();
}

void TApplication::MessageBox(const std::string& text) {
  shownMessages.push_back({Title, text});
  if (echoBoxes_) std::fprintf(stderr, "[%s] %s\n", Title.c_str(), text.c_str());
  auto owned = std::make_unique<TForm>(this);
  TForm* box = owned.get();
  box->Caption = Title;
  box->ModalBox = true;
  box->Centred = true;
  box->Owner = ModalForm() ? ModalForm() : MainForm;

  const auto font = tk::FontOf(box->Font);
  const tk::Size screen = Backend().screenSize();
  const int maxText = std::max(200, std::min(560, screen.width * 3 / 4));
  const auto lines = WrapText(*font, text, maxText);
  int textWidth = 0;
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
    textWidth = std::max(textWidth, font->textWidth(lines[i]));
  }
  constexpr int kMargin = 12, kTop = 16, kGap = 16, kButtonW = 75, kButtonH = 23;
  const int textHeight = static_cast<int>(lines.size()) * font->lineHeight();
  const int clientW = std::max(textWidth + 2 * kMargin, kButtonW + 2 * kMargin + 40);
  const int clientH = kTop + textHeight + kGap + kButtonH + kMargin;

  auto label = std::make_unique<TLabel>();
  label->Name = "Text";
  label->Caption = joined;
  label->Left = kMargin;
  label->Top = kTop;
  label->Width = textWidth;
  label->Height = textHeight;
  box->Add(std::move(label));
  auto ok = std::make_unique<TButton>();
  ok->Name = "OK";
  ok->Caption = "OK";
  ok->TabOrder = 0;
  ok->Left = (clientW - kButtonW) / 2;
  ok->Top = kTop + textHeight + kGap;
  ok->Width = kButtonW;
  ok->Height = kButtonH;
  ok->OnClick = [box](TObject*) { box->Close(); };
  box->Add(std::move(ok));
  box->SetClientSize(clientW, clientH);
  box->Left = (screen.width - box->Width()) / 2;
  box->Top = (screen.height - box->Height()) / 2;
  boxes_.push_back(std::move(owned));
  RunModal(box);
  FlushAll();
}

void TApplication::RunGuarded(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    HandleException(e.what());
  } catch (...) {
    HandleException("Unknown error");
  }
}

void TApplication::HandleException(const char* what) noexcept {
  try {
    ShowException(std::runtime_error(what));
  } catch (const std::exception& e) {
    // The box itself failed (no window, no font): the terminal is all that is left.
    std::fprintf(stderr, "%s: %s\n%s: %s\n", Title.c_str(), what, Title.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), what);
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string message = e.what();
  // The error box ends the message with a full stop unless it ends in punctuation already.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  MessageBox(message);
}

void ShowMessage(const std::string& text) { Application->MessageBox(text); }
