// Controls: the base class of everything placed on a form, mouse buttons and shift states.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "drawing.h"
#include "errors.h"
#include "keys.h"  // WORD and the virtual key codes

namespace tk {
class ControlSite;
class Surface;
struct AccessiblePart;
enum class Key;
}  // namespace tk

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// ssTouch: the press, move or release came from a finger or a pen, where the back end can tell (the page).
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch };

// A set of TShiftStateItem, as the mouse handlers receive it.
class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr explicit TShiftState(unsigned bits) : bits_(bits) {}
  constexpr bool Contains(TShiftStateItem item) const { return bits_ & (1u << item); }
  friend bool operator==(const TShiftState&, const TShiftState&) = default;

 private:
  unsigned bits_ = 0;  // bit i is TShiftStateItem i
};

// A key with the Shift, Ctrl and Alt held as it was pressed, as one value to compare with, such as
// scCtrl | 'Z' or scCtrl | scShift | 'Z'.
using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut ShortCut(WORD Key, TShiftState Shift) {
  return static_cast<TShortCut>(Key | (Shift.Contains(ssShift) ? scShift : 0) | (Shift.Contains(ssCtrl) ? scCtrl : 0) |
                                (Shift.Contains(ssAlt) ? scAlt : 0));
}

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TForm;

class TControl : public TObject {
 public:
  std::string Name;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int TabOrder = -1;  // below zero: not a tab stop

  // The form the control is placed on; none before it is placed.
  TForm* Form() const;
  TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
  // Asks the form to repaint part of this control (control coordinates).
  void Invalidate(const TRect& r);
  void Invalidate() { Invalidate({0, 0, Width, Height}); }
  // Says `text` to screen readers after what they are saying now: a short word on what just changed
  // (its words pass through Spoken, tk/accessibility.h). Without a screen reader it goes nowhere.
  void Announce(const std::string& text);

  // --- called by the form; coordinates are the control's own ---
  virtual void Paint(tk::Surface& target, tk::Point origin, const TRect& clip) = 0;
  virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
  virtual void MouseMove(TShiftState, int, int) {}
  virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
  virtual void KeyDown(tk::Key) {}
  virtual void KeyUp(tk::Key) {}
  virtual bool CanFocus() const { return false; }
  // Whether Paint covers every pixel of the control (the form then paints no background under it).
  virtual bool Opaque() const { return false; }
  virtual void FocusChanged() {}
  // The left-button capture this control held was taken away (a modal box, focus lost).
  virtual void CaptureLost() {}
  // Every press in progress ends: mouse and keyboard alike.
  virtual void CancelMode() { CaptureLost(); }
  // What a screen reader is told of the control (its role, name and content, with `control`, `focused`
  // and `bounds` already filled in); false when it is told nothing, the default.
  virtual bool Describe(tk::AccessiblePart&) const { return false; }
  // A screen reader pressed the control (by the name its description gave): what a press of it does.
  // Nothing, unless the control is one that is pressed.
  virtual void Activate() {}

 protected:
  // Fires one of this control's events, if a handler is set, with this control as Sender. On a form
  // the handler runs behind the form's handler boundary, where an exception becomes an error box. A
  // control on no form has no boundary: its handler runs directly and what it throws reaches the
  // caller (the code that made the control report the event).
  template <class Handler, class... Args>
  void Fire(const Handler& handler, Args... args) {
    if (handler) RunHandler([&] { handler(this, args...); });
  }

  // The font and colour the control takes from its form (the defaults on no form), and whether it
  // has its form's keyboard focus.
  const TFont& ParentFont() const;
  TColor ParentColor() const;
  bool HasFocus() const;
  // What Describe says has changed: the form tells the back end again.
  void DescriptionChanged();
  // Gives this control its form's focus, if it takes the focus.
  void SetFocus();

 private:
  friend class TForm;
  void RunHandler(const std::function<void()>& call);
  tk::ControlSite* site_ = nullptr;  // the form, as its controls see it; none before it is placed
};
