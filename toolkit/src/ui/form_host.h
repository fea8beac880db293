// What a form is given by the window loop that serves it: the back end it draws on, the handler
// boundary its handlers run behind, and what happens when it closes. Forms, boxes and controls reach
// nothing else above them; they see the loop only through these interfaces.
#pragma once
#include <string>

class TForm;

namespace tk {

class Backend;
class HandlerBoundary;

class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual Backend& backend() = 0;
  virtual HandlerBoundary& handlers() = 0;
  // The form has closed for good (the main form's close ends the program).
  virtual void formClosed(TForm& form) = 0;
};

// What a modal box needs beyond a form: its caption, the window it belongs above, and a loop that
// serves every window while it is open.
class ModalHost : public FormHost {
 public:
  // The program's title, a box's caption.
  virtual const std::string& title() const = 0;
  // The window a new box is kept above: the newest box still open, else the main form.
  virtual TForm* boxOwner() const = 0;
  // Whether a box's text also goes to standard error (no screen shows it).
  virtual bool echoesBoxes() const = 0;
  // Shows `box` and serves every window until it closes. Meanwhile it is the newest modal form: the
  // other windows lose their captures, pressed buttons and held keys, and take no input, though they
  // still repaint. Returns with the box closed and every window painted.
  virtual void runModal(TForm& box) = 0;
};

}  // namespace tk
