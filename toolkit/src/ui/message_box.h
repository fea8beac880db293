// The message box: a modal dialog with a text and one "OK" button, captioned with the application's
// title, that serves every window until the user closes it.
#pragma once
#include <tk/form.h>

#include <string>

namespace tk {

class ModalHost;

class MessageBox final : public TForm {
 public:
  // Shows a box with `text` above the newest window and returns once the user has closed it (OK by
  // mouse, Enter or Space, Escape, or the window's close control).
  static void show(ModalHost& host, const std::string& text);

  TLabel* Text = nullptr;
  TButton* OK = nullptr;

 private:
  MessageBox(ModalHost& host, const std::string& text);
  void OKClick(TObject* Sender);
  bool DialogKey(Key key) override;
};

}  // namespace tk
