// A form's fixed layout, as a program declares it: the form's frame, look and handlers, and its
// children in creation order. TForm::LoadLayout builds a form from one.
#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "button.h"
#include "control.h"
#include "image.h"
#include "label.h"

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
