// The picture loading window: each press of the button reads "c:\bitmap3.bmp" again and draws it
// at (1, 1) of the image area, over whatever was there. A file named on the command line, or dropped
// on the window, takes the fixed file's place.
#include "bmpshow_window.h"

#include <tk/accessibility.h>

TForm1* Form1 = nullptr;

TBitmap* loadedPicture = nullptr;
std::string pictureFile = "c:\\bitmap3.bmp";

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
    .OnDropFile = &TForm1::FormDropFile,
};

TForm1::TForm1(TApplication* Owner) : TForm(Owner) {
  LoadLayout(this, Form1Layout);
  pictureFile = ParamCount() >= 1 ? ParamStr(1) : "c:\\bitmap3.bmp";
}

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
  loadedPicture->LoadFromFile(pictureFile);
  Image1->Canvas->Draw(1, 1, loadedPicture);
  const std::string width = IntToStr(loadedPicture->Width()), height = IntToStr(loadedPicture->Height());
  Image1->DescribeLines(Spoken("Picture"), {Spoken("{1}, {2} by {3} pixels.", {pictureFile, width, height})});
  Image1->Announce(Spoken("Picture drawn: {1} by {2} pixels.", {width, height}));
}

// A file dropped on the window is read and drawn at once, as a press would, and the next presses
// read it too.
void TForm1::FormDropFile(TObject* Sender, const std::string& FileName) {
  pictureFile = FileName;
  Button1Click(Sender);
}
