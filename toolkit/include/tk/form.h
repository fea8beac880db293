// Forms: a window of controls laid out from a fixed layout, with its geometry, focus, scrolling and
// the events the program hears.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "form_layout.h"

namespace tk {
struct Event;
class FormHost;
class WindowLoop;
}  // namespace tk

class TApplication;

class TForm : public TObject {
 public:
  // A form of the application: the application gives it its window loop when it takes the form in
  // (TApplication::CreateForm), and from then on the form draws through the loop's back end and its
  // handlers run behind the loop's handler boundary.
  explicit TForm(TApplication* owner);
  ~TForm() override;

  std::string Name;
  std::string Caption;
  int Left = 0, Top = 0;  // outer frame position on the screen
  TColor Color = clBtnFace;
  TFont Font;
  TNotifyEvent OnCreate;
  TCloseEvent OnClose;
  // With KeyPreview, each key pressed goes to OnKeyDown first (the keys the toolkit knows: Tab,
  // Enter, Escape, Space and the arrows); a handler that sets Key to 0 keeps it from the controls.
  bool KeyPreview = false;
  TKeyEvent OnKeyDown;
  // Set, the form takes a file dropped on its window; unset, drops are ignored.
  TDropFileEvent OnDropFile;

  // Outer size (the client area and the window frame around it), and the client area.
  int Width() const;
  int Height() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetBounds(int left, int top, int width, int height);
  void SetClientSize(int width, int height);

  template <class F>
  void LoadLayout(F* self, const TFormLayout<F>& layout);

  // Adds a control (the form owns it) and returns it.
  template <class C>
  C* Add(std::unique_ptr<C> control) {
    C* raw = control.get();
    AdoptControl(std::move(control));
    return raw;
  }
  const std::vector<std::unique_ptr<TControl>>& Controls() const;

  void Show();
  // Runs OnClose; unless the handler says caNone, hides the form (and ends the program for the
  // main form).
  void Close();
  bool Visible() const;
  bool Closed() const;

  TControl* ActiveControl() const;
  void SetFocus(TControl* control);

  // Scroll bars appear when the client area is smaller than the controls' extent.
  bool HorzScrollBarVisible() const;
  bool VertScrollBarVisible() const;
  tk::Point ScrollPos() const;
  void ScrollTo(int x, int y);

  void InvalidateAll();
  // The back end's id of the form's window (a tk::WindowId); 0 while it has none.
  int Window() const;

 protected:
  // A modal box's window: centred on the screen, of a fixed size, kept above its owner's window.
  struct TModalBoxStyle {
    TForm* Owner = nullptr;
  };
  TForm(tk::FormHost& host, TModalBoxStyle style);
  // A key the form answers itself before the focused control sees it; true when it did.
  virtual bool DialogKey(tk::Key key);

 private:
  // The window loop serves the form: it gives it its host, hands it its events, has it paint what
  // changed and ends its presses when a modal box opens.
  friend class tk::WindowLoop;
  // The form's state and its parts (form.cpp): the window, the picture, the scroll view, the
  // pointer capture, the focus and what screen readers are still to be told.
  struct State;

  void Adopted(tk::FormHost& host);  // the loop took the form in: OnCreate runs
  void HandleEvent(const tk::Event& e);
  void Flush();       // repaints and presents what changed
  void CancelMode();  // ends every press in progress: the capture, a pressed button, a held key
  void AdoptControl(std::unique_ptr<TControl> control);
  void HandleKey(const tk::Event& e);
  void Resized(int width, int height);

  tk::FormHost* host_ = nullptr;
  std::unique_ptr<State> state_;
};

template <class F>
void TForm::LoadLayout(F* self, const TFormLayout<F>& layout) {
  Name = layout.Name;
  Caption = layout.Caption;
  Color = layout.Color;
  Font = layout.Font;
  SetBounds(layout.Left, layout.Top, layout.Width, layout.Height);
  OnCreate = BindHandler(self, layout.OnCreate);
  OnClose = BindHandler(self, layout.OnClose);
  KeyPreview = layout.KeyPreview;
  OnKeyDown = BindHandler(self, layout.OnKeyDown);
  OnDropFile = BindHandler(self, layout.OnDropFile);
  const auto place = [](TControl& c, const auto& l) {
    c.Name = l.Name;
    c.Left = l.Left, c.Top = l.Top, c.Width = l.Width, c.Height = l.Height;
  };
  for (const auto& child : layout.Children) {
    if (const auto* img = std::get_if<TImageLayout<F>>(&child)) {
      auto c = std::make_unique<TImage>();
      place(*c, *img);
      c->OnMouseDown = BindHandler(self, img->OnMouseDown);
      c->OnMouseMove = BindHandler(self, img->OnMouseMove);
      c->OnMouseUp = BindHandler(self, img->OnMouseUp);
      self->*(img->Field) = Add(std::move(c));
    } else if (const auto* btn = std::get_if<TButtonLayout<F>>(&child)) {
      auto c = std::make_unique<TButton>();
      place(*c, *btn);
      c->Caption = btn->Caption;
      c->TabOrder = btn->TabOrder;
      c->OnClick = BindHandler(self, btn->OnClick);
      self->*(btn->Field) = Add(std::move(c));
    } else if (const auto* lbl = std::get_if<TLabelLayout<F>>(&child)) {
      auto c = std::make_unique<TLabel>();
      place(*c, *lbl);
      c->Caption = lbl->Caption;
      self->*(lbl->Field) = Add(std::move(c));
    }
  }
}
