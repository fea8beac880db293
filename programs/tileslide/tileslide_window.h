// The sliding-tile puzzle's window: the board of tiles, its deal, and the mouse handlers that slide them.
#pragma once
#include <tk/message_box.h>
#include <tk/form.h>

#include <cstdint>
#include <vector>

#include "tileslide_game.h"

// A tile: its number (16 is the blank) and its own 50 x 50 picture, which it owns.
class Tkocka : public TObject {
 public:
  std::int32_t number = 0;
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

  explicit TForm1(TApplication* Owner);
};

extern TForm1* Form1;

// The kept results as --stats prints them.
std::string KeptResultsText();

// The unit's state, in order of declaration.
extern Array1<Array1<Tkocka*, 4>, 4> board;  // board[column][row]
extern bool cellPicked;
extern std::int32_t cellLeft, cellTop;
extern std::uint8_t cellColumn, cellRow;
extern Tkocka* spareTile;

// The game under way (tileslide_game.h): the board's numbers as the tiles above stand, its moves to
// take back and make again, and its counts.
extern TTileslideGame game;
// The moves since the deal, each the exchanges one input made, for Ctrl+Z to take back (the last one
// last); and the moves taken back, for Ctrl+Shift+Z and Ctrl+Y to make again: the game's history.
extern std::vector<TTileMove>& movesMade;
extern std::vector<TTileMove>& movesUndone;
