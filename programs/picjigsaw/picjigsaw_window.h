// The picture jigsaw's window: 25 pieces cut from a picture, scattered, dragged home and snapped.
#pragma once
#include <tk/message_box.h>
#include <tk/form.h>

#include <cstdint>

// A piece: its place in the finished picture, where it lies now, and its 108 x 59 picture. A piece
// whose place was never set (the window's making stopped first) has a home no drag can reach.
class Tkusok : public TObject {
 public:
  static constexpr std::int32_t kNoHome = -1000;
  std::int32_t homeX = kNoHome;
  std::int32_t homeY = kNoHome;
  std::int32_t x = 0;
  std::int32_t y = 0;
  TBitmap* bitmap = nullptr;
};

class TForm1 : public TForm {
 public:
  TImage* Image1 = nullptr;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  explicit TForm1(TApplication* Owner);
};

extern TForm1* Form1;

// The unit's state, in order of declaration.
extern Array1<Tkusok*, 25> pieces;
extern TBitmap* sourcePicture;
extern TBitmap* buffer;
extern std::int32_t selected;
extern std::int32_t grabX, grabY;
extern bool dragging;
extern bool solved;

void composeBoard();
bool pieceAt(Tkusok* piece, int X, int Y);
void snapPiece(Tkusok* piece);
