// The picture jigsaw: "d:\zelvorin\skprog\fish.bmp" cut into 5 x 5 pieces of 108 x 59, scattered by
// the unseeded generator (the same every run). A piece pressed is dragged keeping its grab point
// under the pointer, within limits; let go within 4 pixels of home on both axes it snaps home; every
// release with all 25 home congratulates. The keyboard plays too: Tab picks a piece, the arrows move
// it, Enter or Space lets it go as a release would, Escape puts it back. F2 or Ctrl+N scatters the
// pieces anew, Ctrl+Z takes back the last piece moved, Ctrl+Shift+Z or Ctrl+Y moves it again. The
// game is kept after every move and at close, for --resume; F8 shows its number, moves and time and the
// best results. A finger drags as the mouse does, and taps too: one on a piece
// picks it, the next puts it down (tapPieces).
#include "picjigsaw_window.h"

#include <tk/accessibility.h>
#include <tk/application.h>
#include <tk/game_keys.h>
#include <tk/kept_game.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

TForm1* Form1 = nullptr;

Array1<Tkusok*, 25> pieces;
TBitmap* sourcePicture = nullptr;
TBitmap* buffer = nullptr;
std::int32_t selected = 1;
std::int32_t grabX = 0, grabY = 0;
bool dragging = false;
bool solved = false;

std::string pictureFile = "d:\\zelvorin\\skprog\\fish.bmp";
std::int32_t focusedPiece = 1;
bool keysUsed = false;
bool keyMoving = false;
std::int32_t keyFromX = 0, keyFromY = 0;
std::int32_t dragFromX = 0, dragFromY = 0;
TJigsawGame game;
std::vector<TPieceMove>& movesMade = game.history.made;
std::vector<TPieceMove>& movesUndone = game.history.undone;

// The game kept for --resume, and the results kept across games.
static TKeptFile keptGame("picjigsaw", "game");
static TKeptResults keptResults("picjigsaw");
// The game under way has been won: it leaves nothing to continue.
static bool gameWon = false;
// The built-in picture, which a kept game names as none.
static const char* const kBuiltInPicture = "d:\\zelvorin\\skprog\\fish.bmp";
bool tapPicked = false;
std::int32_t touchFromX = 0, touchFromY = 0;

static const TFormLayout<TForm1> Form1Layout = {
    .Name = "Form1",
    .Left = 199,
    .Top = 175,
    .Width = 608,
    .Height = 394,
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
                                      .Top = 40,
                                      .Width = 540,
                                      .Height = 294,
                                      .OnMouseDown = &TForm1::Image1MouseDown,
                                      .OnMouseMove = &TForm1::Image1MouseMove,
                                      .OnMouseUp = &TForm1::Image1MouseUp}},
    .KeyPreview = true,
    .OnKeyDown = &TForm1::FormKeyDown,
    .OnDropFile = &TForm1::FormDropFile,
};

TForm1::TForm1(TApplication* Owner) : TForm(Owner) {
  LoadLayout(this, Form1Layout);
  pictureFile = ParamCount() >= 1 ? ParamStr(1) : "d:\\zelvorin\\skprog\\fish.bmp";
  focusedPiece = 1;
  keysUsed = false;
  keyMoving = false;
}

// Pieces exist only once the picture has loaded; a piece whose making failed is left out.
static bool present(int i) { return pieces[i] != nullptr && pieces[i]->bitmap != nullptr; }

static void cutAndScatter(TImage* Image1);

static bool home(int i) {
  return present(i) && pieces[i]->x == pieces[i]->homeX && pieces[i]->y == pieces[i]->homeY;
}

static int piecesHome() {
  int n = 0;
  for (int i = 1; i <= 25; i++) n += home(i) ? 1 : 0;
  return n;
}

// The game in words for screen readers: each piece and where it lies, how many are home, and the
// piece the keys move (the focus, piece 1 before the first key).
static void describePieces(TImage* image) {
  std::vector<std::string> items;
  for (int i = 1; i <= 25; i++) {
    const std::string n = IntToStr(i);
    items.push_back(!present(i) ? Spoken("Piece {1}, not cut.", {n})
                    : home(i)   ? Spoken("Piece {1}, home.", {n})
                                : Spoken("Piece {1}, {2} across and {3} down from home.",
                                         {n, IntToStr(pieces[i]->x - pieces[i]->homeX),
                                          IntToStr(pieces[i]->y - pieces[i]->homeY)}));
  }
  image->DescribeItems(Spoken("Jigsaw"), Spoken("{1} of 25 pieces home.", {IntToStr(piecesHome())}), std::move(items),
                       focusedPiece - 1);
}

// Which pieces were home when last let go (or dealt): a piece let go home is announced once.
static Array1<bool, 25> homeWhenLetGo;

static void announceIfHome(int i) {
  const bool now = home(i);
  if (now && !homeWhenLetGo[i]) {
    Form1->Image1->Announce(Spoken("Piece {1} is home; {2} of 25.", {IntToStr(i), IntToStr(piecesHome())}));
  }
  homeWhenLetGo[i] = now;
}

// The game as the pieces lie (a piece not made lies at 0, 0), with the picture they were cut from.
static TJigsawGame& shownGame() {
  for (int i = 1; i <= 25; i++) {
    game.pieces[i].x = present(i) ? pieces[i]->x : 0;
    game.pieces[i].y = present(i) ? pieces[i]->y : 0;
    game.pieces[i].homeWhenLetGo = homeWhenLetGo[i];
  }
  std::error_code ec;
  game.picture = pictureFile == kBuiltInPicture ? std::string()
                                                : std::filesystem::absolute(pictureFile, ec).lexically_normal().string();
  return game;
}

// Playing time, counted at each input (TPlayClock), a box's time left out.
static TPlayClock playClock;

static void countTime() { playClock.Count(game.counts.playedMs); }

// Keeps the game for --resume (flushed to the disk at close; after a move the rename is enough for a
// program killed): every piece made, not yet won. A picture whose name holds a line break
// cannot be named in the kept form; such a game is not kept.
static void keepGame(bool sync = false) {
  if (gameWon) return;
  for (int i = 1; i <= 25; i++)
    if (!present(i)) return;
  const TJigsawGame& shown = shownGame();
  if (shown.picture.find('\n') != std::string::npos) return;
  keptGame.Write(WriteJigsaw(shown), sync);
}

std::string KeptResultsText() { return keptResults.Text(); }

// The kept game in place of a scatter, when there is one to take: its picture cut into the pieces, each
// put where it lay. A picture gone since is said in a box, and the built-in one takes its place.
static bool resumeKept(TImage* Image1) {
  std::optional<TJigsawGame> kept;
  keptGame.Read(std::size_t{4} << 20, [&](std::string_view bytes) { kept = ReadJigsaw(bytes); });
  if (!kept) {
    if (!keptGame.SetAside()) keptGame.SayNoneKept();
    return false;
  }
  sourcePicture = new TBitmap;
  pictureFile = kept->picture.empty() ? kBuiltInPicture : kept->picture;
  try {
    sourcePicture->LoadFromFile(pictureFile);
  } catch (const std::exception& e) {
    pictureFile = kBuiltInPicture;
    ShowMessage(KeptPictureGone(kept->picture, e.what()));
    sourcePicture->LoadFromFile(pictureFile);
  }
  // The generator stands where it would after the kept game's scatter, so F2 scatters the next one.
  RandSeed = ScatterSeed(kept->counts.number + 1);
  cutAndScatter(Image1);
  game = *kept;
  for (int i = 1; i <= 25; i++) {
    pieces[i]->x = game.pieces[i].x;
    pieces[i]->y = game.pieces[i].y;
    homeWhenLetGo[i] = game.pieces[i].homeWhenLetGo;
  }
  playClock.Pause();
  showBoard();
  return true;
}

void TForm1::FormCreate(TObject* Sender) {
  grabX = 0;
  grabY = 0;
  dragging = false;
  solved = false;
  gameWon = false;
  game = TJigsawGame();
  playClock.Pause();
  if (FindCmdLineSwitch("--resume") && resumeKept(Image1)) return;
  sourcePicture = new TBitmap;
  sourcePicture->LoadFromFile(pictureFile);
  if (FindCmdLineSwitch("--game")) {
    game.counts.number = static_cast<std::uint32_t>(std::stoul(CmdLineValue("--game")));
    RandSeed = ScatterSeed(game.counts.number);
  }
  cutAndScatter(Image1);
  keptResults.CountStart();
}

// The pieces cut from sourcePicture, scattered and drawn on the image.
static void cutAndScatter(TImage* Image1) {
  buffer = new TBitmap;
  buffer->SetWidth(540);
  buffer->SetHeight(295);
  for (int i = 1; i <= 25; i++) {
    pieces[i] = new Tkusok;
    pieces[i]->bitmap = new TBitmap;
    pieces[i]->bitmap->SetWidth(108);
    pieces[i]->bitmap->SetHeight(59);
    pieces[i]->x = Random(432);
    pieces[i]->y = Random(236);
  }
  // Where the source picture is smaller than 540 x 295, a piece keeps its new bitmap's white.
  int cx = 0;
  int cy = 0;
  for (int i = 1; i <= 25; i++) {
    pieces[i]->homeX = cx;
    pieces[i]->homeY = cy;
    pieces[i]->bitmap->Canvas->CopyRect(Rect(0, 0, 108, 59), sourcePicture->Canvas, Rect(cx, cy, cx + 108, cy + 59));
    Image1->Canvas->Draw(pieces[i]->x, pieces[i]->y, pieces[i]->bitmap);
    cx = cx + 108;
    if (cx > 440) {
      cx = 0;
      cy = cy + 59;
    }
  }
  for (int i = 1; i <= 25; i++) homeWhenLetGo[i] = home(i);
  describePieces(Image1);
}

static void releasePieces() {
  for (int i = 1; i <= 25; i++) {
    if (pieces[i] != nullptr) delete pieces[i]->bitmap;
    delete pieces[i];
    pieces[i] = nullptr;
  }
  delete buffer;
  buffer = nullptr;
}

static void releaseAll() {
  delete sourcePicture;
  sourcePicture = nullptr;
  releasePieces();
}

void TForm1::FormClose(TObject* Sender, TCloseAction& Action) {
  countTime();
  keepGame(true);
  releaseAll();
}

static void testWin();

void composeBoard() {
  if (buffer == nullptr) return;
  buffer->Canvas->Brush.Color = clWhite;
  buffer->Canvas->FillRect(Rect(0, 0, 540, 295));
  for (int i = 1; i <= 25; i++) {
    if (present(i)) buffer->Canvas->Draw(pieces[i]->x, pieces[i]->y, pieces[i]->bitmap);
  }
}

bool pieceAt(Tkusok* piece, int X, int Y) {
  return piece->x < X && X < piece->x + 108 && piece->y < Y && Y < piece->y + 59;
}

void snapPiece(Tkusok* piece) {
  if (piece->homeX - 5 < piece->x && piece->x < piece->homeX + 5 && piece->homeY - 5 < piece->y &&
      piece->y < piece->homeY + 5) {
    piece->x = piece->homeX;
    piece->y = piece->homeY;
  }
}

// A piece moved from (fromX, fromY) to where it lies now: the move can be taken back, and what was
// taken back can no longer be made again. A piece that ends where it began made no move.
static void remember(int i, int fromX, int fromY) {
  const Tkusok* p = pieces[i];
  if (p->x == fromX && p->y == fromY) return;
  game.history.Made({i, fromX, fromY, p->x, p->y});
  game.counts.moves += 1;
  keepGame();
}

// Ends a move by keys where the piece lies, as a press does.
static void endKeyMove() {
  if (!keyMoving) return;
  keyMoving = false;
  remember(focusedPiece, keyFromX, keyFromY);
}

void TForm1::Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  countTime();
  endKeyMove();  // a press ends a move by keys where the piece lies
  if (Shift.Contains(ssTouch)) {
    touchFromX = X;
    touchFromY = Y;
  }
  for (int i = 1; i <= 25; i++) {
    if (present(i) && pieceAt(pieces[i], X, Y)) {
      // A second button pressed on a piece during a drag takes that piece from where it lies: the
      // drag so far is a move of its own.
      if (dragging) remember(selected, dragFromX, dragFromY);
      selected = i;
      dragging = true;
      grabX = X - pieces[i]->x;
      grabY = Y - pieces[i]->y;
      dragFromX = pieces[i]->x;
      dragFromY = pieces[i]->y;
      break;
    }
  }
}

void TForm1::Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  const int nx = X - grabX;
  const int ny = Y - grabY;
  if (nx > 520 || nx < -80 || ny > 270 || ny < -30) return;
  if (!dragging) return;
  countTime();
  pieces[selected]->x = nx;
  pieces[selected]->y = ny;
  showBoard();
}

// A finger's tap: a touch let go no further than this from where it pressed, on both axes.
static constexpr int kTapSlop = 6;

static void testWin();

// What a tap of a finger does beside dragging. With no piece picked by a tap, a tap on a piece picks it
// (the lowest numbered under the finger, as a press takes) and shows the keyboard's mark on it. With one
// picked, a tap on it lets it go where it lies; a tap elsewhere on the area puts its centre there, kept
// within the area, and lets it go there. Let go, it snaps home as a dropped piece does, and the move
// can be taken back.
static void tapPieces(int X, int Y) {
  if (tapPicked && present(focusedPiece)) {
    Tkusok* piece = pieces[focusedPiece];
    const int fromX = piece->x, fromY = piece->y;
    if (!pieceAt(piece, X, Y)) {
      piece->x = std::clamp(X - 54, 0, 540 - 108);
      piece->y = std::clamp(Y - 29, 0, 294 - 59);
    }
    tapPicked = false;
    snapPiece(piece);
    showBoard();
    announceIfHome(focusedPiece);
    remember(focusedPiece, fromX, fromY);
    testWin();
    return;
  }
  for (int i = 1; i <= 25; i++) {
    if (present(i) && pieceAt(pieces[i], X, Y)) {
      focusedPiece = i;
      keysUsed = true;
      tapPicked = true;
      showBoard();
      Form1->Image1->Announce(Spoken("Piece {1} picked.", {IntToStr(i)}));
      return;
    }
  }
}

void TForm1::Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssTouch) && std::abs(X - touchFromX) <= kTapSlop && std::abs(Y - touchFromY) <= kTapSlop) {
    // A tap drags nothing: the piece the finger took goes back where it lay, and the tap plays where
    // the finger pressed.
    if (dragging) {
      pieces[selected]->x = dragFromX;
      pieces[selected]->y = dragFromY;
      dragging = false;
    }
    tapPieces(touchFromX, touchFromY);
    return;
  }
  if (dragging) {
    snapPiece(pieces[selected]);
    showBoard();
    announceIfHome(selected);
    remember(selected, dragFromX, dragFromY);
  }
  dragging = false;
  testWin();
}

void showBoard() {
  composeBoard();
  Form1->Image1->Canvas->Draw(0, 0, buffer);
  describePieces(Form1->Image1);
  if (!keysUsed || !present(focusedPiece)) return;
  // The focus mark: a dotted outline along the focused piece's edge, black and white by turns so it
  // shows on any picture. It is drawn on Image1 only; the buffer keeps the pieces alone.
  TCanvas* canvas = Form1->Image1->Canvas;
  const Tkusok* p = pieces[focusedPiece];
  for (int i = 0; i < 108; i++) {
    const TColor c = (i / 2) % 2 ? clWhite : clBlack;
    canvas->Pixels[p->x + i][p->y] = c;
    canvas->Pixels[p->x + i][p->y + 58] = c;
  }
  for (int j = 0; j < 59; j++) {
    const TColor c = (j / 2) % 2 ? clWhite : clBlack;
    canvas->Pixels[p->x][p->y + j] = c;
    canvas->Pixels[p->x + 107][p->y + j] = c;
  }
}

// The win test of a release: with every piece home, congratulates. No pieces (the picture did not
// load) is not "every piece home". The first time in a game the win is counted and the game no longer
// kept; once the box has closed, screen readers hear the result.
static void testWin() {
  solved = true;
  for (int i = 1; i <= 25; i++) {
    if (!present(i) || pieces[i]->x != pieces[i]->homeX || pieces[i]->y != pieces[i]->homeY) solved = false;
  }
  if (!solved) return;
  const bool firstWin = !gameWon;
  TWinRecord best;
  if (firstWin) {
    gameWon = true;
    keptGame.Remove();
    best = keptResults.CountWin(game.counts.moves, game.counts.playedMs);
  }
  ShowMessage("Gratulujem k vyhre.");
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

// A piece moved by keys is let go as a release lets a dragged one go: it snaps home when near.
static void letGoByKeys() {
  if (!keyMoving) return;
  keyMoving = false;
  snapPiece(pieces[focusedPiece]);
  showBoard();
  announceIfHome(focusedPiece);
  remember(focusedPiece, keyFromX, keyFromY);
}

// A new game with the picture the pieces were cut from: the pieces cut and scattered anew, the game's
// state and its moves to take back forgotten. The generator goes on from where it stands, so each new
// game lies otherwise than the one before; a dropped picture starts from its start state instead.
static void startGame(TImage* Image1) {
  grabX = 0;
  grabY = 0;
  dragging = false;
  solved = false;
  keyMoving = false;
  tapPicked = false;
  movesMade.clear();
  movesUndone.clear();
  gameWon = false;
  game.counts.moves = 0;
  game.counts.playedMs = 0;
  playClock.Pause();
  Image1->Canvas->Brush.Color = clWhite;
  Image1->Canvas->FillRect(Rect(0, 0, Image1->Width, Image1->Height));
  cutAndScatter(Image1);
  if (keysUsed) showBoard();
  keptResults.CountStart();
}

// The keys that change the game end a move under way first, where the piece lies: a drag (which
// takes no further moves of the pointer until the next press) or a move by keys.
static void endMoveUnderWay() {
  tapPicked = false;
  if (dragging) {
    dragging = false;
    remember(selected, dragFromX, dragFromY);
  }
  endKeyMove();
}

// Puts a piece where a move took it from, or to, and says so.
static void putBack(const TPieceMove& m, bool undone) {
  pieces[m.piece]->x = undone ? m.fromX : m.toX;
  pieces[m.piece]->y = undone ? m.fromY : m.toY;
  homeWhenLetGo[m.piece] = home(m.piece);
  showBoard();
  const std::string piece = IntToStr(m.piece), homeNow = IntToStr(piecesHome());
  Form1->Image1->Announce(undone ? Spoken("Move of piece {1} undone; {2} of 25 pieces home.", {piece, homeNow})
                                 : Spoken("Move of piece {1} redone; {2} of 25 pieces home.", {piece, homeNow}));
}

// Takes back the last piece moved; no box is shown, the win is not tested.
static void undo() {
  endMoveUnderWay();
  if (movesMade.empty()) {
    Form1->Image1->Announce(Spoken("Nothing to undo."));
    return;
  }
  const TPieceMove m = *game.history.Undo();
  game.counts.moves += 1;
  putBack(m, true);
  keepGame();
}

// Moves the last piece taken back again.
static void redo() {
  endMoveUnderWay();
  if (movesUndone.empty()) {
    Form1->Image1->Announce(Spoken("Nothing to redo."));
    return;
  }
  const TPieceMove m = *game.history.Redo();
  game.counts.moves += 1;
  putBack(m, false);
  keepGame();
}

// Tab and Shift+Tab move the focus from piece to piece, letting a piece the keys moved go as Enter
// does; the arrows move the focused piece by a pixel (Shift: ten), no further than a drag may take
// it; Enter or Space lets it go, snapping and testing for the win as a release does; Escape puts it
// back where the keys took it from.
//
// F2 or Ctrl+N scatters the pieces anew; Ctrl+Z takes back the last piece moved (by the mouse or the
// keys) and Ctrl+Shift+Z or Ctrl+Y moves it again. None of them shows the focus mark by itself. F8
// shows the statistics (the keys both games share: tk/game_keys.h).
void TForm1::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (!present(1)) return;  // no pieces: the picture did not load
  countTime();
  switch (GameActionOf(Key, Shift)) {
    case TGameAction::NewGame:
      Key = 0;
      endMoveUnderWay();
      releasePieces();
      game.counts.number += 1;
      startGame(Image1);
      Image1->Announce(Spoken("New game."));
      return;
    case TGameAction::Undo:
      Key = 0;
      undo();
      return;
    case TGameAction::Redo:
      Key = 0;
      redo();
      return;
    case TGameAction::Statistics:
      Key = 0;
      showStatistics(Image1);
      return;
    case TGameAction::None:
      break;
  }
  const int step = Shift.Contains(ssShift) ? 10 : 1;
  int dx = 0, dy = 0;
  switch (Key) {
    case VK_TAB:
      if (keyMoving) {
        // The piece the keys were moving is let go as Enter lets it go: it may be the last one home.
        letGoByKeys();
        testWin();
      }
      // The first Tab shows the focus where it starts: piece 1, or with Shift the last piece.
      if (!keysUsed) {
        focusedPiece = Shift.Contains(ssShift) ? 25 : 1;
      } else {
        focusedPiece = (focusedPiece + (Shift.Contains(ssShift) ? 23 : 0)) % 25 + 1;
      }
      Image1->Announce(Spoken("Piece {1} picked.", {IntToStr(focusedPiece)}));
      break;
    case VK_LEFT: dx = -step; break;
    case VK_RIGHT: dx = step; break;
    case VK_UP: dy = -step; break;
    case VK_DOWN: dy = step; break;
    case VK_RETURN:
    case VK_SPACE:
      Key = 0;
      tapPicked = false;
      if (!keysUsed) {
        keysUsed = true;
        showBoard();  // the first key shows the focus mark, whichever it is
      }
      letGoByKeys();
      testWin();
      return;
    case VK_ESCAPE:
      if (keyMoving) {
        pieces[focusedPiece]->x = keyFromX;
        pieces[focusedPiece]->y = keyFromY;
        keyMoving = false;
      }
      break;
    default:
      return;
  }
  keysUsed = true;
  tapPicked = false;  // the keys take over the piece a tap picked; the next tap picks afresh
  Key = 0;
  if (dx != 0 || dy != 0) {
    Tkusok* piece = pieces[focusedPiece];
    if (!keyMoving) {
      keyMoving = true;
      keyFromX = piece->x;
      keyFromY = piece->y;
    }
    piece->x = std::clamp(piece->x + dx, -80, 520);
    piece->y = std::clamp(piece->y + dy, -30, 270);
  }
  showBoard();
}

// A picture dropped on the window starts a new game with it, dealt as a fresh start deals it. A file
// that cannot be read is refused before anything changes, so the game under way goes on.
void TForm1::FormDropFile(TObject* Sender, const std::string& FileName) {
  TBitmap* picture = new TBitmap;
  try {
    picture->LoadFromFile(FileName);
  } catch (...) {
    delete picture;
    throw;
  }
  releaseAll();
  pictureFile = FileName;
  sourcePicture = picture;
  RandSeed = 0;
  game.counts.number = 0;
  startGame(Image1);
}
