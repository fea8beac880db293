// The picture jigsaw: "d:\zelvorin\skprog\fish.bmp" cut into 5 x 5 pieces of 108 x 59, scattered by
// the unseeded generator (the same every run). A piece pressed is dragged keeping its grab point
// under the pointer, within limits; let go within 4 pixels of home on both axes it snaps home; every
// release with all 25 home congratulates.
#include "picjigsaw_window.h"

TForm1* Form1 = nullptr;

Array1<Tkusok*, 25> pieces;
TBitmap* sourcePicture = nullptr;
TBitmap* buffer = nullptr;
std::int32_t selected = 1;
std::int32_t grabX = 0, grabY = 0;
bool dragging = false;
bool solved = false;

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
};

TForm1::TForm1(TApplication* Owner) : TForm(Owner) { LoadLayout(this, Form1Layout); }

// Pieces exist only once the picture has loaded; a piece whose making failed is left out.
static bool present(int i) { return pieces[i] != nullptr && pieces[i]->bitmap != nullptr; }

void TForm1::FormCreate(TObject* Sender) {
  grabX = 0;
  grabY = 0;
  dragging = false;
  solved = false;
  sourcePicture = new TBitmap;
  sourcePicture->LoadFromFile("d:\\zelvorin\\skprog\\fish.bmp");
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
}

void TForm1::FormClose(TObject* Sender, TCloseAction& Action) {
  delete sourcePicture;
  sourcePicture = nullptr;
  for (int i = 1; i <= 25; i++) {
    if (pieces[i] != nullptr) delete pieces[i]->bitmap;
    delete pieces[i];
    pieces[i] = nullptr;
  }
  delete buffer;
  buffer = nullptr;
}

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

void TForm1::Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  for (int i = 1; i <= 25; i++) {
    if (present(i) && pieceAt(pieces[i], X, Y)) {
      selected = i;
      dragging = true;
      grabX = X - pieces[i]->x;
      grabY = Y - pieces[i]->y;
      break;
    }
  }
}

void TForm1::Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  const int nx = X - grabX;
  const int ny = Y - grabY;
  if (nx > 520 || nx < -80 || ny > 270 || ny < -30) return;
  if (!dragging) return;
  pieces[selected]->x = nx;
  pieces[selected]->y = ny;
  composeBoard();
  Image1->Canvas->Draw(0, 0, buffer);
}

void TForm1::Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (dragging) {
    snapPiece(pieces[selected]);
    composeBoard();
    Image1->Canvas->Draw(0, 0, buffer);
  }
  dragging = false;
  // No pieces (the picture did not load) is not "every piece home".
  solved = true;
  for (int i = 1; i <= 25; i++) {
    if (!present(i) || pieces[i]->x != pieces[i]->homeX || pieces[i]->y != pieces[i]->homeY) solved = false;
  }
  if (solved) ShowMessage("Gratulujem k vyhre.");
}
