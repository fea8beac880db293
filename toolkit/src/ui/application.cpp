// The application object: the program's title and command line, and its face of the window loop.
#include <errno.h>
#include <tk/application.h>
#include <tk/message_box.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ui/command_line.h"
#include "ui/handler_boundary.h"
#include "ui/message_box.h"
#include "ui/window_loop.h"

std::string TitleFromProgramName(std::string name) {
  if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (const auto dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

TApplication* const Application = [] {
  static TApplication app;
  return &app;
}();

TApplication::TApplication()
    : Title(TitleFromProgramName(program_invocation_name ? program_invocation_name : "")),
      loop_(std::make_unique<tk::WindowLoop>(Title)),
      MainForm(loop_->mainForm()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (loop_->opened()) return;
  // --help and --version answer before any window opens, and a file given is kept for ParamStr.
  std::vector<tk::KeyHelp> keys;
  for (const TKeyHelp& k : KeysHelp) keys.push_back({k.Keys, k.Help});
  std::vector<tk::OptionHelp> options;
  for (const TOption& o : Options) options.push_back({o.Name, o.Value, o.Min, o.Max, o.Help});
  tk::HandleCommandLine(Title,
                        FileParameter.Name.empty()
                            ? std::nullopt
                            : std::optional(tk::FileOperand{FileParameter.Name, FileParameter.Help}),
                        keys, options);
  for (const TOption& o : Options) {
    if (o.Answer && tk::OptionGiven(o.Name)) {
      std::fputs(o.Answer().c_str(), stdout);
      std::exit(0);
    }
  }
  loop_->open();
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) { loop_->adopt(std::move(form)); }
void TApplication::Run() { loop_->run(); }
void TApplication::ProcessMessages() { loop_->processMessages(); }
void TApplication::Terminate() { loop_->terminate(); }
bool TApplication::Terminated() const { return loop_->terminated(); }
TForm* TApplication::ModalForm() const { return loop_->modalForm(); }
void TApplication::ShowException(const std::exception& e) { loop_->handlers().showError(e); }

bool FindCmdLineSwitch(const std::string& name) { return tk::OptionGiven(name); }
std::string CmdLineValue(const std::string& name) { return tk::OptionValue(name); }

void ShowMessage(const std::string& text) { tk::MessageBox::show(*Application->loop_, text); }
