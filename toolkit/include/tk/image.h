// The image control: a picture area whose canvas is a bitmap of the control's size.
#pragma once
#include <memory>
#include <string>
#include <vector>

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
  TImage();
  ~TImage() override;

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  TImageCanvasAccess Canvas{this};
  // Whether the canvas has been made yet (before that the control shows the window colour).
  bool HasCanvas() const { return picture_ != nullptr; }
  TBitmap* Picture() { return picture_.get(); }

  // What the picture shows, in words, for screen readers: a grid of named cells, `columns` to a row,
  // given row by row; things the keys pick one at a time (pieces), with what the whole says beside
  // its name; or lines of text; under `name`. `focused` is the cell or thing the keys work on (the
  // screen reader's focus while no control has the form's), -1 for none. Each call replaces what was
  // said before.
  void DescribeCells(const std::string& name, int columns, std::vector<std::string> cells, int focused = -1);
  void DescribeItems(const std::string& name, const std::string& description, std::vector<std::string> items,
                     int focused);
  void DescribeLines(const std::string& name, std::vector<std::string> lines);

  void Paint(tk::Surface& target, tk::Point origin, const TRect& clip) override;
  bool Opaque() const override { return HasCanvas(); }
  bool Describe(tk::AccessiblePart& part) const override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

 private:
  friend class TImageCanvasAccess;
  TCanvas* EnsureCanvas();
  std::unique_ptr<TBitmap> picture_;
  std::unique_ptr<TCanvas> canvas_;
  // Keeps a new description and tells the form when it differs from the last.
  void KeepDescription(tk::AccessiblePart part);
  // What DescribeCells, DescribeItems or DescribeLines said last; nothing before one is called.
  std::unique_ptr<tk::AccessiblePart> described_;
};
