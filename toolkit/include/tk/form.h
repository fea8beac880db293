// Forms built from a declarative layout: their layouts, geometry, routing of input and painting.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "button.h"
#include "control.h"
#include "image.h"

namespace tk {
struct Event;
}

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

constexpr int DEFAULT_CHARSET = 1;

struct TFontLayout {
  int Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  int Height = -11;
  std::string Name = "MS Sans Serif";
  bool Bold = false;
};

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
using TChildLayout = std::variant<TImageLayout<F>, TButtonLayout<F>>;

// A form's fixed layout: position and outer size in pixels at 96 pixels per inch, its look, the
// handlers bound to its events, and its children in creation order.
template <class F>
struct TFormLayout {
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // outer frame
  std::string Caption;
  TColor Color = clBtnFace;
  TFontLayout Font;
  int PixelsPerInch = 96;
  int TextHeight = 13;
  bool OldCreateOrder = false;
  void (F::*OnCreate)(TObject*) = nullptr;
  void (F::*OnClose)(TObject*, TCloseAction&) = nullptr;
  std::vector<TChildLayout<F>> Children;
};

class TApplication;

class TForm : public TObject {
 public:

  explicit TForm(TApplication* owner);
  ~TForm() override;

  std::string Name;
  std::string Caption;
  int Left = 0, Top = 0;  // outer frame position on the screen
  TColor Color = clBtnFace;
  TFont Font;
  int PixelsPerInch = 96;
  int TextHeight = 13;
  TNotifyEvent OnCreate;
  TCloseEvent OnClose;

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
  bool HorzScrollBarVisible() const { return hbar_; }
  bool VertScrollBarVisible() const { return vbar_; }
  tk::Point ScrollPos() const { return scroll_; }
  void ScrollTo(int x, int y);

  // --- used by the toolkit ---
  void AfterConstruction();
  void HandleEvent(const tk::Event& e);
  void InvalidateControl(const TControl* control, const TRect& r);
  void InvalidateAll();
  void Flush();  // repaints and presents what changed
  void CancelCapture();
  // Ends every press in progress: the capture, a pressed button, a held key (a modal box opened,
  // or the window lost the focus).
  void CancelMode();
  // The window system's id of the form's window (a tk::WindowId); 0 while it has none.
  int Window() const { return window_; }
  // Where the form's window goes when shown: placed at Left/Top, or centred on the screen.
  bool Centred = false;
  bool ModalBox = false;
  TForm* Owner = nullptr;

 protected:
  TApplication* application_;

 private:
  void AdoptControl(std::unique_ptr<TControl> control);
  void RouteMouse(const tk::Event& e);
  bool ScrollBarMouse(const tk::Event& e);
  void HandleKey(const tk::Event& e);
  void Resized(int width, int height);
  void UpdateScrollBars();
  void PaintRegion(const TRect& r);
  void PaintScrollBars();
  TRect ViewRect() const;  // the part of the client area that shows controls
  TControl* ControlAt(tk::Point formPoint) const;
  void TakeCapture(TControl* control);
  void ReleaseCapture();

  std::vector<std::unique_ptr<TControl>> controls_;
  tk::Size clientSize_;
  std::unique_ptr<tk::Surface> client_;
  TRect dirty_;
  int window_ = 0;
  bool visible_ = false;
  bool closed_ = false;
  TControl* focus_ = nullptr;
  // Left-button capture: reports go to capture_ (null: the form itself) until the left button is up.
  bool captureHeld_ = false;
  TControl* capture_ = nullptr;
  bool hbar_ = false, vbar_ = false;
  tk::Point scroll_;
  // Dragging a scroll bar's thumb: which bar, and the grab offset along it.
  int thumbDrag_ = 0;  // 0 none, 1 horizontal, 2 vertical
  bool barPress_ = false;  // a left press on a scroll bar holds the capture until its release
  int thumbGrab_ = 0;
};

template <class F>
void TForm::LoadLayout(F* self, const TFormLayout<F>& layout) {
  Name = layout.Name;
  Caption = layout.Caption;
  Color = layout.Color;
  Font.Name = layout.Font.Name;
  Font.Height = layout.Font.Height;
  Font.Color = layout.Font.Color;
  Font.Bold = layout.Font.Bold;
  PixelsPerInch = layout.PixelsPerInch;
  TextHeight = layout.TextHeight;
  SetBounds(layout.Left, layout.Top, layout.Width, layout.Height);
  if (layout.OnCreate) OnCreate = [self, h = layout.OnCreate](TObject* s) { (self->*h)(s); };
  if (layout.OnClose)
    OnClose = [self, h = layout.OnClose](TObject* s, TCloseAction& a) { (self->*h)(s, a); };
  for (const auto& child : layout.Children) {
    if (const auto* img = std::get_if<TImageLayout<F>>(&child)) {
      auto c = std::make_unique<TImage>();
      c->Name = img->Name;
      c->Left = img->Left, c->Top = img->Top, c->Width = img->Width, c->Height = img->Height;
      if (img->OnMouseDown)
        c->OnMouseDown = [self, h = img->OnMouseDown](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
          (self->*h)(s, b, sh, x, y);
        };
      if (img->OnMouseMove)
        c->OnMouseMove = [self, h = img->OnMouseMove](TObject* s, TShiftState sh, int x, int y) {
          (self->*h)(s, sh, x, y);
        };
      if (img->OnMouseUp)
        c->OnMouseUp = [self, h = img->OnMouseUp](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
          (self->*h)(s, b, sh, x, y);
        };
      self->*(img->Field) = Add(std::move(c));
    } else if (const auto* btn = std::get_if<TButtonLayout<F>>(&child)) {
      auto c = std::make_unique<TButton>();
      c->Name = btn->Name;
      c->Left = btn->Left, c->Top = btn->Top, c->Width = btn->Width, c->Height = btn->Height;
      c->Caption = btn->Caption;
      c->TabOrder = btn->TabOrder;
      if (btn->OnClick) c->OnClick = [self, h = btn->OnClick](TObject* s) { (self->*h)(s); };
      self->*(btn->Field) = Add(std::move(c));
    }
  }
}
