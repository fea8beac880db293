// What a form is given when it is made: the back end it draws on, the handler boundary its
// handlers run behind, and what happens when it closes. Forms and controls reach nothing else.
#pragma once
#include <string>

class TApplication;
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

// What a modal box needs beyond a form: its caption, the window it belongs above, and the loop that
// serves every window while it is open.
class ModalHost : public FormHost {
 public:
  virtual const std::string& title() const = 0;
  // The window a new box is kept above: the newest box still open, else the main form.
  virtual TForm* boxOwner() const = 0;
  // From beginModal to endModal the box is the newest modal form: the other windows lose their
  // captures, pressed buttons and held keys, and take no input, though they still repaint.
  virtual void beginModal(TForm& box) = 0;
  virtual void endModal(TForm& box) = 0;
  // Paints what changed, waits for one event and hands it to its window. False once the window
  // system has no more events to give.
  virtual bool dispatchNext() = 0;
  // Paints what changed in every window.
  virtual void flushAll() = 0;
  // Whether a box's text also goes to standard error (no screen shows it).
  virtual bool echoesBoxes() const = 0;
};

// The host an application gives its forms, and that of the program's one application, which
// ShowMessage uses (both defined with the application).
ModalHost& HostOf(TApplication& application);
ModalHost& ApplicationHost();

}  // namespace tk
