// The sliding-tile puzzle: a 4 x 4 board of 50-pixel cells dealt at random; a press picks a cell,
// the pointer coming onto the white blank beyond an edge of it exchanges the picked tile with its
// neighbour on that side, and a release with the tiles in order congratulates. The arrow keys slide
// the tile beside the blank into it; F2 or Ctrl+N deals a new game, Ctrl+Z takes back a move and
// Ctrl+Shift+Z or Ctrl+Y makes it again. The game is kept after every move and at close, for
// --resume; F8 shows its number, moves and time and the best results.
#include "tileslide_window.h"

#include <tk/accessibility.h>
#include <tk/application.h>
#include <tk/game_keys.h>
#include <tk/kept_game.h>

#include <optional>
#include <utility>

TForm1* Form1 = nullptr;

Array1<Array1<Tkocka*, 4>, 4> board;
bool cellPicked = false;
std::int32_t cellLeft = 0, cellTop = 0;
std::uint8_t cellColumn = 0, cellRow = 0;
Tkocka* spareTile = nullptr;

TTileslideGame game;
std::vector<TTileMove>& movesMade = game.history.made;
std::vector<TTileMove>& movesUndone = game.history.undone;

// The game kept for --resume, and the results kept across games.
static TKeptFile keptGame("tileslide", "game");
static TKeptResults keptResults("tileslide");
// The game under way has been won: it leaves nothing to continue.
static bool gameWon = false;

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

// The cell the screen reader's focus is on, row by row from 0: the one the last move concerns (where
// the moved tile now lies), or after a deal the tile an arrow would slide (Left's first); -1: none.
static int focusCell = -1;

static void focusBesideTheBlank() {
  focusCell = -1;
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      if (!dealt(c, r) || board[c][r]->number != 16) continue;
      const int beside[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
      for (const auto& b : beside) {
        if (onBoard(b[0], b[1]) && dealt(b[0], b[1])) {
          focusCell = (b[1] - 1) * 4 + (b[0] - 1);
          return;
        }
      }
    }
  }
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
  image->DescribeCells(Spoken("Board"), 4, std::move(cells), focusCell);
}

// The game as the tiles stand: each place's number, 0 where no tile was dealt whole.
static TTileslideGame& shownGame() {
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) game.numbers[c][r] = dealt(c, r) ? board[c][r]->number : 0;
  return game;
}

// Playing time, counted at each input (TPlayClock), a box's time left out.
static TPlayClock playClock;

static void countTime() { playClock.Count(game.counts.playedMs); }

// Keeps the game for --resume (flushed to the disk at close; after a move the rename is enough for a
// program killed): a whole deal not yet won.
static void keepGame(bool sync = false) {
  if (gameWon) return;
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++)
      if (!dealt(c, r)) return;
  keptGame.Write(WriteTileslide(shownGame()), sync);
}

std::string KeptResultsText() { return keptResults.Text(); }

// The game number the start deals: --game's, else the clock's reading, as Randomize takes it.
static std::uint32_t startNumber() {
  if (FindCmdLineSwitch("--game")) return static_cast<std::uint32_t>(std::stoul(CmdLineValue("--game")));
  Randomize();
  return RandSeed;
}

// The tile of number n made for place (c, r) and drawn in its cell.
static void placeTile(TImage* Image1, int c, int r, int n) {
  board[c][r] = new Tkocka;
  board[c][r]->bitmap = new TBitmap;
  board[c][r]->number = n;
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

// The deal of game `number` (tileslide_game.cpp): a tile with its number made for each place column
// by column, and drawn in its cell.
static void deal(TImage* Image1, std::uint32_t number) {
  game = DealTileslide(number);
  playClock.Pause();
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) placeTile(Image1, c, r, game.numbers[c][r]);
  focusBesideTheBlank();
  describeBoard(Image1);
}

// The kept game in place of a deal, when there is one to take.
static bool resumeKept(TImage* Image1) {
  std::optional<TTileslideGame> kept;
  keptGame.Read(std::size_t{4} << 20, [&](std::string_view bytes) { kept = ReadTileslide(bytes); });
  if (!kept) {
    if (!keptGame.SetAside()) keptGame.SayNoneKept();
    return false;
  }
  game = *kept;
  playClock.Pause();
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) placeTile(Image1, c, r, game.numbers[c][r]);
  focusBesideTheBlank();
  describeBoard(Image1);
  return true;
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

void TForm1::FormCreate(TObject* Sender) {
  gameWon = false;
  if (FindCmdLineSwitch("--resume") && resumeKept(Image1)) return;
  deal(Image1, startNumber());
  keptResults.CountStart();
}

void TForm1::FormClose(TObject* Sender, TCloseAction& Action) {
  countTime();
  keepGame(true);
  releaseBoard();
}

void TForm1::Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  countTime();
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
  // The focus follows the tile that moved (the picked one, where two tiles changed places).
  focusCell = board[c2][r2]->number == 16 ? (r - 1) * 4 + (c - 1) : (r2 - 1) * 4 + (c2 - 1);
  describeBoard(Form1->Image1);
  announceExchange(c, r, c2, r2);
}

// A move made: it can be taken back, and what was taken back can no longer be made again.
static void remember(std::vector<TExchange> made) {
  if (made.empty()) return;
  game.history.Made(std::move(made));
  game.counts.moves += 1;
  keepGame();
}

void TForm1::Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  if (!cellPicked) return;
  countTime();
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

// The order check of a release: with every tile in its place, congratulates. The first time in a game
// the win is counted and the game no longer kept; once the box has closed, screen readers hear the
// result.
static void congratulateIfInOrder() {
  if (!InOrder(shownGame())) return;
  const bool firstWin = !gameWon;
  TWinRecord best;
  if (firstWin) {
    gameWon = true;
    keptGame.Remove();
    best = keptResults.CountWin(game.counts.moves, game.counts.playedMs);
  }
  ShowMessage("Gratulujem.");
  playClock.Pause();
  if (firstWin) Form1->Image1->Announce(WinAnnouncement(game.counts.moves, game.counts.playedMs, best));
}

// F8: the game's number, moves and time and the kept results, in a box and to screen readers.
static void showStatistics(TImage* Image1) {
  const std::string text = StatisticsText(&game.counts, keptResults.Read());
  Image1->Announce(text);
  ShowMessage(text);
  playClock.Pause();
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
  gameWon = false;
  Image1->Canvas->Brush.Color = clWhite;
  Image1->Canvas->FillRect(Rect(0, 0, 200, 200));
  Image1->Announce(Spoken("New game."));
  Randomize();
  deal(Image1, RandSeed);
  keptResults.CountStart();
}

// Takes back the last move, its exchanges made again in the reverse order. No box is shown: the board
// is not checked for order.
static void undo(TImage* Image1) {
  if (movesMade.empty()) {
    Image1->Announce(Spoken("Nothing to undo."));
    return;
  }
  const TTileMove move = *game.history.Undo();
  Image1->Announce(Spoken("Move undone."));
  for (auto it = move.rbegin(); it != move.rend(); ++it) exchange(Image1->Canvas, it->c, it->r, it->c2, it->r2);
  game.counts.moves += 1;
  keepGame();
}

// Makes the last move taken back again.
static void redo(TImage* Image1) {
  if (movesUndone.empty()) {
    Image1->Announce(Spoken("Nothing to redo."));
    return;
  }
  const TTileMove move = *game.history.Redo();
  Image1->Announce(Spoken("Move redone."));
  for (const TExchange& e : move) exchange(Image1->Canvas, e.c, e.r, e.c2, e.r2);
  game.counts.moves += 1;
  keepGame();
}

// An arrow key slides the tile beside the blank, on the side the arrow points away from, into the
// blank (Left moves the tile right of the blank to the left); at the board's edge nothing moves.
// After a slide the board is checked as after a release. The pick of the mouse rules is untouched.
// F2 or Ctrl+N starts a new game; Ctrl+Z takes back the last move, Ctrl+Shift+Z or Ctrl+Y makes it
// again; F8 shows the statistics (the keys both games share: tk/game_keys.h).
void TForm1::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  switch (GameActionOf(Key, Shift)) {
    case TGameAction::NewGame:
      Key = 0;
      newGame(Image1);
      return;
    case TGameAction::Undo:
      Key = 0;
      countTime();
      undo(Image1);
      return;
    case TGameAction::Redo:
      Key = 0;
      countTime();
      redo(Image1);
      return;
    case TGameAction::Statistics:
      Key = 0;
      countTime();
      showStatistics(Image1);
      return;
    case TGameAction::None:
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
  countTime();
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
