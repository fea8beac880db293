// The picture jigsaw's window: 25 pieces cut from a picture, scattered, dragged home and snapped.
#pragma once
#include <tk/message_box.h>
#include <tk/form.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picjigsaw_game.h"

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
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormDropFile(TObject* Sender, const std::string& FileName);

  explicit TForm1(TApplication* Owner);
};

extern TForm1* Form1;

// The kept results as --stats prints them.
std::string KeptResultsText();

// The unit's state, in order of declaration.
extern Array1<Tkusok*, 25> pieces;
extern TBitmap* sourcePicture;
extern TBitmap* buffer;
extern std::int32_t selected;
extern std::int32_t grabX, grabY;
extern bool dragging;
extern bool solved;

// The picture the pieces are cut from: d:\zelvorin\skprog\fish.bmp, or the file given on the
// command line or dropped last.
extern std::string pictureFile;
// Keyboard play: the piece with the keyboard focus; whether a key has been used yet (the focus mark
// shows only from then on); whether the keys are moving the focused piece, and from where.
extern std::int32_t focusedPiece;
extern bool keysUsed;
extern bool keyMoving;
extern std::int32_t keyFromX, keyFromY;
// Where the piece a press took lay then.
extern std::int32_t dragFromX, dragFromY;
// The game under way (picjigsaw_game.h): the pieces' places as they lie above, its moves to take back
// and make again, its counts and its picture.
extern TJigsawGame game;
// The pieces moved since the scatter, the last one last, for Ctrl+Z to take back; and those taken back,
// for Ctrl+Shift+Z and Ctrl+Y to move again: the game's history.
extern std::vector<TPieceMove>& movesMade;
extern std::vector<TPieceMove>& movesUndone;
// Touch play: whether a finger's tap picked the focused piece (the next tap puts it down), and where the
// last touch pressed.
extern bool tapPicked;
extern std::int32_t touchFromX, touchFromY;

void composeBoard();
bool pieceAt(Tkusok* piece, int X, int Y);
void snapPiece(Tkusok* piece);
// composeBoard and the buffer drawn on Image1, with the focus mark once a key has been used.
void showBoard();
