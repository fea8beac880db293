// The push button: clicked by the mouse, or by Space or Enter while it has the focus.
#pragma once
#include "control.h"

class TButton : public TControl {
 public:
  std::string Caption;
  TNotifyEvent OnClick;

  bool Pressed() const { return pressedLook_; }
  bool Focused() const;

  void Paint(tk::Surface& target, tk::Point origin, const TRect& clip) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void KeyDown(tk::Key k) override;
  void KeyUp(tk::Key k) override;
  bool CanFocus() const override { return TabOrder >= 0; }
  bool Opaque() const override { return true; }
  void FocusChanged() override;
  void CaptureLost() override;
  void CancelMode() override;
  bool Describe(tk::AccessiblePart& part) const override;
  // A screen reader's press: the button takes the focus, if it takes it, and clicks.
  void Activate() override;
  void Click();

 private:
  void SetPressedLook(bool on);
  bool mouseTracking_ = false;  // a left press began on the button and is not released yet
  bool spaceDown_ = false;
  bool pressedLook_ = false;
};
