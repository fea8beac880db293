// The sliding-tile puzzle: a 4 x 4 board of 50-pixel cells dealt at random; a press picks a cell,
// the pointer coming onto the white blank beyond an edge of it exchanges the picked tile with its
// neighbour on that side, and a release with the tiles in order congratulates. The arrow keys slide
// the tile beside the blank into it; F2 or Ctrl+N deals a new game, Ctrl+Z takes back a move and
// Ctrl+Shift+Z or Ctrl+Y makes it again.
#include "tileslide_window.h"

#include <tk/accessibility.h>

#include <utility>

TForm1* Form1 = nullptr;

Array1<Array1<Tkocka*, 4>, 4> board;
bool cellPicked = false;
std::int32_t cellLeft = 0, cellTop = 0;
std::uint8_t cellColumn = 0, cellRow = 0;
Tkocka* spareTile = nullptr;

std::vector<std::vector<TExchange>> movesMade;
std::vector<std::vector<TExchange>> movesUndone;

static const TFormLayout<TForm1> Form1Layout = {
    .Name = "Form1",
    .Left = 192,
    .Top = 107,
    .Width = 278,
    .Height = 288,
    .Caption = "Form1",
    .Color = clBtnFace,
    .Font = {.Charset = DEFAULT_CHARSET, .Color = clWindowText, .Height = -11, .Name = "MS Sans Serif"},
    .PixelsPerInch = 96,
    .TextHeight = 13,
    .OldCreateOrder = false,
    .OnCreate = &TForm1::FormCreate,
    .OnClose = &TForm1::FormClose,
    .Children = {TImageLayout<TForm1>{.Field = &TForm1::Image1,
                                      .Name = "Image1",
                                      .Left = 32,
                                      .Top = 32,
                                      .Width = 200,
                                      .Height = 200,
                                      .OnMouseDown = &TForm1::Image1MouseDown,
                                      .OnMouseMove = &TForm1::Image1MouseMove,
                                      .OnMouseUp = &TForm1::Image1MouseUp}},
    .KeyPreview = true,
    .OnKeyDown = &TForm1::FormKeyDown,
};

TForm1::TForm1(TApplication* Owner) : TForm(Owner) { LoadLayout(this, Form1Layout); }

static bool onBoard(int c, int r) { return c >= 1 && c <= 4 && r >= 1 && r <= 4; }

// A place can take part in a move only once its tile was dealt whole. A deal cut short by a platform
// error leaves the places after it empty and the tile it stopped at without its 50 x 50 picture;
// moving such a tile would leave the board and what Image1 shows out of step.
static bool dealt(int c, int r) {
  const Tkocka* tile = board[c][r];
  return tile != nullptr && tile->bitmap != nullptr && tile->bitmap->Width() == 50 &&
         tile->bitmap->Height() == 50;
}

// The board in words for screen readers: each cell's number, or "blank", row by row.
static void describeBoard(TImage* image) {
  std::vector<std::string> cells;
  for (int r = 1; r <= 4; r++) {
    for (int c = 1; c <= 4; c++) {
      cells.push_back(!dealt(c, r)                ? Spoken("none")
                      : board[c][r]->number == 16 ? Spoken("blank")
                                                  : IntToStr(board[c][r]->number));
    }
  }
  image->DescribeCells(Spoken("Board"), 4, std::move(cells));
}

// The deal: the generator seeded from the clock, a tile with a number not yet dealt made for each
// place column by column, and drawn in its cell.
static void deal(TImage* Image1) {
  Randomize();
  Array1<bool, 16> used;
  for (int n = 1; n <= 16; n++) used[n] = false;
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      board[c][r] = new Tkocka;
      board[c][r]->bitmap = new TBitmap;
      int n;
      do {
        n = Random(16) + 1;
      } while (used[n]);
      board[c][r]->number = n;
      used[n] = true;
      TBitmap* bitmap = board[c][r]->bitmap;
      bitmap->SetWidth(50);
      bitmap->SetHeight(50);
      if (n == 16) {
        bitmap->Canvas->Brush.Color = clWhite;
        bitmap->Canvas->FillRect(Rect(0, 0, 50, 50));
      } else {
        bitmap->Canvas->Brush.Color = clAqua;
        bitmap->Canvas->Rectangle(0, 0, 50, 50);
        bitmap->Canvas->TextOut(20, 20, IntToStr(n));
      }
      Image1->Canvas->Draw((c - 1) * 50, (r - 1) * 50, bitmap);
    }
  }
  describeBoard(Image1);
}

static void releaseBoard() {
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      if (board[c][r] != nullptr) delete board[c][r]->bitmap;
      delete board[c][r];
      board[c][r] = nullptr;
    }
  }
}

void TForm1::FormCreate(TObject* Sender) { deal(Image1); }

void TForm1::FormClose(TObject* Sender, TCloseAction& Action) { releaseBoard(); }

void TForm1::Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press off the board arrives only during a capture. It picks no place (column and row 0), so
  // moves exchange nothing until the next press: division rounds toward zero, which would put X from
  // -49 to -1 in column 1, and an 8-bit column would wrap far-off points back onto the board.
  const bool onTheBoard = X >= 0 && X < 200 && Y >= 0 && Y < 200;
  cellColumn = onTheBoard ? X / 50 + 1 : 0;
  cellRow = onTheBoard ? Y / 50 + 1 : 0;
  cellLeft = (X / 50) * 50;
  cellTop = (Y / 50) * 50;
  cellPicked = true;
}

// Tells screen readers of an exchange just made: the tile that slid into the blank and which way, or
// the two tiles that changed places.
static void announceExchange(int c, int r, int c2, int r2) {
  const Tkocka* a = board[c2][r2];  // came from (c, r)
  const Tkocka* b = board[c][r];    // came from (c2, r2)
  if (a->number == 16) {
    std::swap(a, b);
    std::swap(c, c2);
    std::swap(r, r2);
  }
  const std::string n = IntToStr(a->number);
  std::string text;
  if (b->number != 16) {
    text = Spoken("Tiles {1} and {2} changed places.", {n, IntToStr(b->number)});
  } else if (c2 > c) {
    text = Spoken("Tile {1} slid right.", {n});
  } else if (c2 < c) {
    text = Spoken("Tile {1} slid left.", {n});
  } else if (r2 > r) {
    text = Spoken("Tile {1} slid down.", {n});
  } else {
    text = Spoken("Tile {1} slid up.", {n});
  }
  Form1->Image1->Announce(text);
}

// Exchanges the tiles of two places and redraws both cells, noting the exchange in `made` when given.
// A partner off the board or not dealt leaves everything as it is.
static void exchange(TCanvas* canvas, int c, int r, int c2, int r2, std::vector<TExchange>* made = nullptr) {
  if (!onBoard(c2, r2) || !dealt(c, r) || !dealt(c2, r2)) return;
  if (made != nullptr) made->push_back({c, r, c2, r2});
  spareTile = board[c][r];
  board[c][r] = board[c2][r2];
  board[c2][r2] = spareTile;
  canvas->Draw((c - 1) * 50, (r - 1) * 50, board[c][r]->bitmap);
  canvas->Draw((c2 - 1) * 50, (r2 - 1) * 50, board[c2][r2]->bitmap);
  describeBoard(Form1->Image1);
  announceExchange(c, r, c2, r2);
}

// A move made: it can be taken back, and what was taken back can no longer be made again.
static void remember(std::vector<TExchange> made) {
  if (made.empty()) return;
  movesMade.push_back(std::move(made));
  movesUndone.clear();
}

void TForm1::Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  if (!cellPicked) return;
  if (Image1->Canvas->Pixels[X][Y] != clWhite) return;
  const int c = cellColumn;
  const int r = cellRow;
  if (!onBoard(c, r)) return;
  // Four independent tests against the same picked cell: with the blank diagonal to it, the
  // horizontal and then the vertical exchange both happen, and are taken back as one move.
  std::vector<TExchange> made;
  if (X > cellLeft + 50) exchange(Image1->Canvas, c, r, c + 1, r, &made);
  if (X < cellLeft) exchange(Image1->Canvas, c, r, c - 1, r, &made);
  if (Y > cellTop + 50) exchange(Image1->Canvas, c, r, c, r + 1, &made);
  if (Y < cellTop) exchange(Image1->Canvas, c, r, c, r - 1, &made);
  remember(std::move(made));
}

// The order check of a release: with every tile in its place, congratulates.
static void congratulateIfInOrder() {
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      if (!dealt(c, r) || board[c][r]->number != (r - 1) * 4 + c) return;
    }
  }
  ShowMessage("Gratulujem.");
}

// A tap of a finger (a touch pressed and released in the same cell, nothing slid meanwhile) on a tile
// beside the blank slides it into the blank, as the arrow key would. The mouse has no such tap: its
// press and release on one cell leave the board as it is.
static void slideTapped(TImage* Image1, int X, int Y) {
  if (X < 0 || X >= 200 || Y < 0 || Y >= 200) return;
  const int c = X / 50 + 1, r = Y / 50 + 1;
  if (c != cellColumn || r != cellRow || !dealt(c, r) || board[c][r]->number == 16) return;
  static const int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& side : kSides) {
    const int c2 = c + side[0], r2 = r + side[1];
    if (!onBoard(c2, r2) || !dealt(c2, r2) || board[c2][r2]->number != 16) continue;
    std::vector<TExchange> made;
    exchange(Image1->Canvas, c, r, c2, r2, &made);
    remember(std::move(made));
    return;
  }
}

void TForm1::Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssTouch)) slideTapped(Image1, X, Y);
  congratulateIfInOrder();
}

// A new game: the board dealt anew as at start, the pick of the mouse rules and the moves to take
// back forgotten.
static void newGame(TImage* Image1) {
  releaseBoard();
  cellPicked = false;
  cellColumn = cellRow = 0;
  cellLeft = cellTop = 0;
  movesMade.clear();
  movesUndone.clear();
  Image1->Canvas->Brush.Color = clWhite;
  Image1->Canvas->FillRect(Rect(0, 0, 200, 200));
  Image1->Announce(Spoken("New game."));
  deal(Image1);
}

// Takes back the last move, its exchanges made again in the reverse order. No box is shown: the board
// is not checked for order.
static void undo(TImage* Image1) {
  if (movesMade.empty()) {
    Image1->Announce(Spoken("Nothing to undo."));
    return;
  }
  std::vector<TExchange> move = std::move(movesMade.back());
  movesMade.pop_back();
  Image1->Announce(Spoken("Move undone."));
  for (auto it = move.rbegin(); it != move.rend(); ++it) exchange(Image1->Canvas, it->c, it->r, it->c2, it->r2);
  movesUndone.push_back(std::move(move));
}

// Makes the last move taken back again.
static void redo(TImage* Image1) {
  if (movesUndone.empty()) {
    Image1->Announce(Spoken("Nothing to redo."));
    return;
  }
  std::vector<TExchange> move = std::move(movesUndone.back());
  movesUndone.pop_back();
  Image1->Announce(Spoken("Move redone."));
  for (const TExchange& e : move) exchange(Image1->Canvas, e.c, e.r, e.c2, e.r2);
  movesMade.push_back(std::move(move));
}

// An arrow key slides the tile beside the blank, on the side the arrow points away from, into the
// blank (Left moves the tile right of the blank to the left); at the board's edge nothing moves.
// After a slide the board is checked as after a release. The pick of the mouse rules is untouched.
// F2 or Ctrl+N starts a new game; Ctrl+Z takes back the last move, Ctrl+Shift+Z or Ctrl+Y makes it
// again.
void TForm1::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  switch (ShortCut(Key, Shift)) {
    case VK_F2:
    case scCtrl | 'N':
      Key = 0;
      newGame(Image1);
      return;
    case scCtrl | 'Z':
      Key = 0;
      undo(Image1);
      return;
    case scCtrl | scShift | 'Z':
    case scCtrl | 'Y':
      Key = 0;
      redo(Image1);
      return;
    default:
      break;
  }
  int dc = 0, dr = 0;
  switch (Key) {
    case VK_LEFT: dc = 1; break;
    case VK_RIGHT: dc = -1; break;
    case VK_UP: dr = 1; break;
    case VK_DOWN: dr = -1; break;
    default: return;
  }
  Key = 0;
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      if (!dealt(c, r) || board[c][r]->number != 16) continue;
      if (!onBoard(c + dc, r + dr) || !dealt(c + dc, r + dr)) return;
      std::vector<TExchange> made;
      exchange(Image1->Canvas, c, r, c + dc, r + dr, &made);
      remember(std::move(made));
      congratulateIfInOrder();
      return;
    }
  }
}
