// The image control: a picture area whose canvas is a bitmap of the control's size.
#pragma once
#include <memory>

#include "control.h"

class TImage;

// Image1->Canvas->...: the canvas is made on first use (a white bitmap of the control's size).
class TImageCanvasAccess {
 public:
  explicit TImageCanvasAccess(TImage* image) : image_(image) {}
  TCanvas* operator->() const;
  operator TCanvas*() const { return operator->(); }

 private:
  TImage* image_;
};

class TImage : public TControl {
 public:
  TImage() = default;
  ~TImage() override;

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  TImageCanvasAccess Canvas{this};
  // Whether the canvas has been made yet (before that the control shows the window colour).
  bool HasCanvas() const { return picture_ != nullptr; }
  TBitmap* Picture() { return picture_.get(); }

  void Paint(tk::Surface& target, tk::Point origin, const TRect& clip) override;
  bool Opaque() const override { return HasCanvas(); }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

 private:
  friend class TImageCanvasAccess;
  TCanvas* EnsureCanvas();
  std::unique_ptr<TBitmap> picture_;
  std::unique_ptr<TCanvas> canvas_;
};
