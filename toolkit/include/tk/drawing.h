// Colours, canvases and bitmaps: the drawing names the programs use.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/color.h"
#include "geometry.h"
#include "runtime.h"

namespace tk {
class Surface;
}

using TColor = tk::TColor;
using tk::clAqua;
using tk::clBlack;
using tk::clWhite;
// The classic grey 3-D face, RGB(212, 208, 200): forms, buttons and boxes are painted with it.
constexpr TColor clBtnFace = 0xC8D0D4;
constexpr TColor clWindowText = 0x000000;

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

constexpr int DEFAULT_CHARSET = 1;

// A font as forms, their layouts and canvases describe it.
struct TFont {
  int Charset = DEFAULT_CHARSET;  // kept only to mirror the window layout: text is UTF-8 throughout
  TColor Color = clWindowText;
  int Height = -11;  // negative: character height in pixels at 96 pixels per inch
  std::string Name = "MS Sans Serif";
  bool Bold = false;
};

class TBitmap;
class TCanvas;

// Canvas->Pixels[x][y]: reads and writes one colour word; a point outside reads as clInvalid,
// which is never white.
class TPixels {
 public:
  class Column;
  class Ref {
   public:
    operator TColor() const;
    Ref& operator=(TColor c);

   private:
    friend class Column;
    Ref(TCanvas* canvas, int x, int y) : canvas_(canvas), x_(x), y_(y) {}
    TCanvas* canvas_;
    int x_, y_;
  };
  class Column {
   public:
    Ref operator[](int y) const { return Ref(canvas_, x_, y); }

   private:
    friend class TPixels;
    Column(TCanvas* canvas, int x) : canvas_(canvas), x_(x) {}
    TCanvas* canvas_;
    int x_;
  };
  Column operator[](int x) const { return Column(canvas_, x); }

 private:
  friend class TCanvas;
  explicit TPixels(TCanvas* canvas) : canvas_(canvas) {}
  TCanvas* canvas_;
};

// A drawing surface over a picture's pixels. Every operation is clipped to the picture.
class TCanvas : public TObject {
 public:
  // Draws on `target`; `changed` (optional) learns which rectangle changed after each operation.
  explicit TCanvas(tk::Surface* target, std::function<void(const TRect&)> changed = {});

  TBrush Brush;
  TPen Pen;
  TFont Font;
  TPixels Pixels{this};

  // Fills the rectangle with the brush; no outline.
  void FillRect(const TRect& r);
  // Outline in the pen (on the rectangle's outermost pixels), inside filled with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  // Text in the font with the text cell's top-left at (x, y), on an opaque background of the brush
  // colour (transparent when the brush style is bsClear).
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  // Copies the whole bitmap unchanged with its top-left at (x, y).
  void Draw(int x, int y, TBitmap* bitmap);
  // Copies `source` of `canvas` into `dest` (scaled by the nearest pixel when the sizes differ).
  // Pixels of `source` that lie outside the other canvas's picture leave `dest` as it was.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor c);

  tk::Surface& surface() { return *target_; }
  const tk::Surface& surface() const { return *target_; }

 private:
  void Changed(const TRect& r);
  tk::Surface* target_;
  std::function<void(const TRect&)> changed_;
};

// A picture in memory with a drawing surface. A new bitmap is empty (0 x 0); pixels that a size
// change adds are white.
class TBitmap : public TObject {
  std::unique_ptr<tk::Surface> surface_;
  std::unique_ptr<TCanvas> canvas_;

 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const;
  int Height() const;
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  // Reads a Windows bitmap file, a path such as "c:\bitmap3.bmp" (see DRIVE_ROOT). Throws
  // EInOutError when the file cannot be read and EInvalidGraphic when it holds no picture we show;
  // the bitmap keeps its old picture then. A zero-length file gives an empty picture.
  void LoadFromFile(const std::string& fileName);

  TCanvas* const Canvas;

  tk::Surface& surface() { return *surface_; }
  const tk::Surface& surface() const { return *surface_; }

 private:
  void CheckResources();
};
