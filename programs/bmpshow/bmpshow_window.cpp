// The picture loading window: each press of the button reads "c:\bitmap3.bmp" again and draws it
// at (1, 1) of the image area, over whatever was there.
#include "bmpshow_window.h"

TForm1* Form1 = nullptr;

TBitmap* loadedPicture = nullptr;

static const TFormLayout<TForm1> Form1Layout = {
    .Name = "Form1",
    .Left = 200,
    .Top = 108,
    .Width = 696,
    .Height = 480,
    .Caption = "Form1",
    .Color = clBtnFace,
    .Font = {.Charset = DEFAULT_CHARSET, .Color = clWindowText, .Height = -11, .Name = "MS Sans Serif"},
    .PixelsPerInch = 96,
    .TextHeight = 13,
    .Children = {TImageLayout<TForm1>{.Field = &TForm1::Image1,
                                      .Name = "Image1",
                                      .Left = 40,
                                      .Top = 56,
                                      .Width = 137,
                                      .Height = 129},
                 TButtonLayout<TForm1>{.Field = &TForm1::Button1,
                                       .Name = "Button1",
                                       .Left = 264,
                                       .Top = 64,
                                       .Width = 81,
                                       .Height = 73,
                                       .Caption = "Button1",
                                       .TabOrder = 0,
                                       .OnClick = &TForm1::Button1Click}},
};

TForm1::TForm1(TApplication* Owner) : TForm(Owner) { LoadLayout(this, Form1Layout); }

// The layout has no close handler, so the last picture goes with the window: the application frees its
// forms once the main one has closed, and a test that drops the form sees every bitmap released.
TForm1::~TForm1() {
  delete loadedPicture;
  loadedPicture = nullptr;
}

void TForm1::Button1Click(TObject* Sender) {
  // The previous press's bitmap is released as the new one takes its place, so memory stays flat.
  TBitmap* previous = loadedPicture;
  loadedPicture = new TBitmap;
  delete previous;
  loadedPicture->LoadFromFile("c:\\bitmap3.bmp");
  Image1->Canvas->Draw(1, 1, loadedPicture);
}
