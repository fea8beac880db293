// The picture loading window: a button that reads a bitmap file and draws it into the image area.
#pragma once
#include <tk/form.h>

#include <string>

class TForm1 : public TForm {
 public:
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;

  void Button1Click(TObject* Sender);
  void FormDropFile(TObject* Sender, const std::string& FileName);

  explicit TForm1(TApplication* Owner);
  ~TForm1() override;
};

extern TForm1* Form1;

// The bitmap made by the latest press.
extern TBitmap* loadedPicture;
// The file a press reads: c:\bitmap3.bmp, or the file given on the command line or dropped last.
extern std::string pictureFile;
