// Drives forms through the headless back end: input in a control's coordinates, pixels as shown.
// Needs no test framework, so benchmarks and tools use it as the tests do.
#pragma once
#include <tk/application.h>

#include "backend/headless/headless_backend.h"
#include "ui/test_hooks.h"

namespace tk_test {

class HeadlessApp {
 public:
  // Installs a fresh application on a new headless back end.
  HeadlessApp();
  // Drops every form (without running close handlers) and the back end.
  ~HeadlessApp();

  tk::HeadlessBackend& backend() { return *backend_; }

  // Makes the form as the program's start-up does, shows it and processes what is pending.
  template <class F>
  F* Create(F*& reference) {
    Application->CreateForm(reference);
    if (Application->MainForm == reference) reference->Show();
    Application->ProcessMessages();
    return reference;
  }

  // Runs every queued event.
  void Process() { Application->ProcessMessages(); }

  // Input at a point given in a control's coordinates (it may lie outside the control or the
  // window). The shift state holds the button pressed or released, as a window system reports it.
  void Press(const TControl* c, int x, int y, tk::MouseButton b = tk::MouseButton::Left);
  void Move(const TControl* c, int x, int y, unsigned shift = 0);
  void Release(const TControl* c, int x, int y, tk::MouseButton b = tk::MouseButton::Left);
  void Click(const TControl* c, int x, int y) {
    Press(c, x, y);
    Release(c, x, y);
  }
  void Key(const TForm* f, tk::Key k);
  // Press, move and release queued and processed at once.
  void Drag(const TControl* c, int x0, int y0, int x1, int y1, tk::MouseButton b = tk::MouseButton::Left);

  // What the form's window shows now.
  const tk::Surface& Screen(const TForm* f) const;
  // The colour word shown at a point of a control (clInvalid outside the window).
  TColor ShownAt(const TControl* c, int x, int y) const;
  // The part of the window that a control covers, as shown.
  tk::Surface ShownControl(const TControl* c) const;

  // Message boxes shown so far (caption and text).
  const std::vector<TShownMessage>& Messages() const { return tk::testing::ShownMessages(); }

 private:
  tk::Point ToWindow(const TControl* c, int x, int y) const;
  tk::HeadlessBackend* backend_;
};

}  // namespace tk_test
