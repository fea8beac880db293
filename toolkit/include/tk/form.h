// Forms built from a declarative layout: their layouts, geometry, routing of input and painting.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "button.h"
#include "control.h"
#include "image.h"
#include "label.h"

namespace tk {
struct Event;
class FormHost;
}  // namespace tk

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// One local file dropped on the form (a drop of several files, or of text that names no local
// file, is refused with an error box before it reaches the handler).
using TDropFileEvent = std::function<void(TObject* Sender, const std::string& FileName)>;

template <class F>
struct TImageLayout {
  TImage* F::*Field = nullptr;
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  void (F::*OnMouseDown)(TObject*, TMouseButton, TShiftState, int, int) = nullptr;
  void (F::*OnMouseMove)(TObject*, TShiftState, int, int) = nullptr;
  void (F::*OnMouseUp)(TObject*, TMouseButton, TShiftState, int, int) = nullptr;
};

template <class F>
struct TButtonLayout {
  TButton* F::*Field = nullptr;
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Caption;
  int TabOrder = 0;
  void (F::*OnClick)(TObject*) = nullptr;
};

template <class F>
struct TLabelLayout {
  TLabel* F::*Field = nullptr;
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Caption;
};

template <class F>
using TChildLayout = std::variant<TImageLayout<F>, TButtonLayout<F>, TLabelLayout<F>>;

// A form's fixed layout: position and outer size in pixels at 96 pixels per inch, its look, the
// handlers bound to its events, and its children in creation order.
template <class F>
struct TFormLayout {
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // outer frame
  std::string Caption;
  TColor Color = clBtnFace;
  TFont Font;
  // Kept only to mirror the window layout: the layout is drawn at 96 pixels per inch with text 13
  // pixels high and nothing scales it; the create order is always the new one.
  int PixelsPerInch = 96;
  int TextHeight = 13;
  bool OldCreateOrder = false;
  void (F::*OnCreate)(TObject*) = nullptr;
  void (F::*OnClose)(TObject*, TCloseAction&) = nullptr;
  std::vector<TChildLayout<F>> Children;
  // The form hears keys before its controls do (OnKeyDown), and takes dropped files (OnDropFile).
  bool KeyPreview = false;
  void (F::*OnKeyDown)(TObject*, WORD&, TShiftState) = nullptr;
  void (F::*OnDropFile)(TObject*, const std::string&) = nullptr;
};

// An event handler bound to a method of form `self`: Sender and the other arguments pass through.
// No method gives no handler.
template <class F, class... Args>
std::function<void(Args...)> BindHandler(F* self, void (F::*method)(Args...)) {
  if (!method) return {};
  return [self, method](Args... args) { (self->*method)(args...); };
}

class TApplication;

class TForm : public TObject {
 public:
  // A form of the application: it draws on the application's back end and its handlers run
  // behind the application's handler boundary.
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
  int ClientWidth() const { return clientSize_.width; }
  int ClientHeight() const { return clientSize_.height; }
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
  const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }

  void Show();
  // Runs OnClose; unless the handler says caNone, hides the form (and ends the program for the
  // main form).
  void Close();
  bool Visible() const { return visible_; }
  bool Closed() const { return closed_; }

  TControl* ActiveControl() const { return focus_; }
  void SetFocus(TControl* control);

  // Scroll bars appear when the client area is smaller than the controls' extent.
  bool HorzScrollBarVisible() const;
  bool VertScrollBarVisible() const;
  tk::Point ScrollPos() const;
  void ScrollTo(int x, int y);

  void InvalidateAll();
  // The back end's id of the form's window (a tk::WindowId); 0 while it has none.
  int Window() const { return window_; }

 protected:
  // A modal box's window: centred on the screen, of a fixed size, kept above its owner's window.
  struct TModalBoxStyle {
    TForm* Owner = nullptr;
  };
  TForm(tk::FormHost& host, TModalBoxStyle style);
  // A key the form answers itself before the focused control sees it; true when it did.
  virtual bool DialogKey(tk::Key key);

 private:
  friend class TApplication;
  struct Parts;  // what the form draws on, how input is held, what its controls see (form.cpp)

  // Runs OnCreate once the form is complete (TApplication::CreateForm).
  void AfterConstruction();
  void HandleEvent(const tk::Event& e);
  void Flush();  // repaints and presents what changed
  // Ends every press in progress: the capture, a pressed button, a held key (a modal box opened,
  // or the window lost the focus).
  void CancelMode();
  void CancelCapture();
  void InvalidateControl(const TControl* control, const TRect& r);
  void AdoptControl(std::unique_ptr<TControl> control);
  void RouteMouse(const tk::Event& e);
  void HandleKey(const tk::Event& e);
  void HandleDrop(const tk::Event& e);
  void Resized(int width, int height);
  void UpdateScrollBars();
  void LayOutScrollBars();
  void PaintRegion(const TRect& r);
  TRect ViewRect() const;  // the part of the client area that shows controls
  TControl* ControlAt(tk::Point formPoint) const;
  void ReleaseCapture();

  tk::FormHost* host_;
  bool modalBox_ = false;
  TForm* boxOwner_ = nullptr;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::unique_ptr<Parts> parts_;
  tk::Size clientSize_;
  TRect dirty_;
  int window_ = 0;
  bool visible_ = false;
  bool closed_ = false;
  TControl* focus_ = nullptr;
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
