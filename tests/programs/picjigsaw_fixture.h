// A picjigsaw window on the headless back end over a fixture picture, and what its image must show.
#pragma once
#include <gtest/gtest.h>
#include <tk/application.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "codec/bmp.h"
#include "core/parameters.h"
#include "headless_app.h"
#include "paths.h"
#include "picjigsaw_window.h"

namespace jigsaw_test {

constexpr int kPieceWidth = 108;
constexpr int kPieceHeight = 59;
constexpr int kAreaWidth = 540;
constexpr int kAreaHeight = 295;

inline int HomeX(int i) { return kPieceWidth * ((i - 1) % 5); }
inline int HomeY(int i) { return kPieceHeight * ((i - 1) / 5); }

// A picture in which no two pixels are alike and none is white, so a pixel shown tells where it came from.
// Another odd `factor` gives another such picture.
inline tk::Surface DistinctPicture(int width, int height, std::uint32_t factor = 2654435761u) {
  tk::Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Multiplying by an odd number is a bijection on 24 bits; the channels all vary.
      const auto v = static_cast<tk::Pixel>((y * width + x) * factor) & 0xFFFFFFu;
      if (v == tk::kWhitePixel) throw std::logic_error("the fixture picture came out with a white pixel");
      s.row(y)[x] = v;
    }
  return s;
}

class PicjigsawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unit keeps its state in globals: a test must not see what the one before left.
    Form1 = nullptr;
    for (auto& p : pieces) p = nullptr;
    sourcePicture = nullptr;
    buffer = nullptr;
    selected = 1;
    grabX = grabY = 0;
    dragging = false;
    solved = false;
    RandSeed = 0;
    focusedPiece = 1;
    keysUsed = false;
    keyMoving = false;
    tapPicked = false;
    touchFromX = touchFromY = 0;
    dragFromX = dragFromY = 0;
    movesMade.clear();
    movesUndone.clear();
    tk::SetProgramParameters("", {});
    tk::testing::FailBitmapSizeChangesAfter(-1);
    root_ = tk_test::TempDir();
    setenv("DRIVE_ROOT", root_.c_str(), 1);
    liveBefore_ = tk::testing::LiveBitmaps();
  }

  void TearDown() override {
    tk::testing::FailBitmapSizeChangesAfter(-1);
    if (Form1 && !Form1->Closed()) Close();
    unsetenv("DRIVE_ROOT");
    tk::SetProgramParameters("", {});
  }

  // A scratch folder of the test's own (the drive root).
  const std::filesystem::path& Root() const { return root_; }

  std::filesystem::path PicturePath() const { return root_ / "d" / "zelvorin" / "skprog" / "fish.bmp"; }

  void WriteBytes(const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(PicturePath().parent_path());
    tk_test::WriteFile(PicturePath(), bytes);
  }

  // Writes `p` as the program's picture; what the pieces should hold is read from it.
  void WritePicture(const tk::Surface& p) {
    picture_ = p;
    WriteBytes(tk::bmp::Encode(p, 24));
  }

  // Writes `p` to `file` as another picture to play with; once a game with it begins, the pieces
  // should hold it (CutFrom).
  static void WritePictureTo(const std::filesystem::path& file, const tk::Surface& p) {
    tk_test::WriteFile(file, tk::bmp::Encode(p, 24));
  }
  void CutFrom(const tk::Surface& p) { picture_ = p; }

  void Start(int width = kAreaWidth, int height = kAreaHeight) {
    WritePicture(DistinctPicture(width, height));
    app.Create(Form1);
  }

  void Close() {
    app.backend().requestClose(Form1->Window());
    app.Process();
  }

  TImage* Image() const { return Form1->Image1; }
  Tkusok& Piece(int i) const { return *pieces[i]; }

  // The colour piece i holds at (px, py) of itself: the picture's pixel, white where the picture ends.
  tk::Pixel PieceColour(int i, int px, int py) const {
    return picture_.pixel(HomeX(i) + px, HomeY(i) + py).value_or(tk::kWhitePixel);
  }

  // White ground, then the pieces in index order at their positions now, clipped to `height` rows.
  tk::Surface Expected(int height = 294) const {
    tk::Surface s(kAreaWidth, height);
    for (int i = 1; i <= 25; ++i)
      for (int py = 0; py < kPieceHeight; ++py)
        for (int px = 0; px < kPieceWidth; ++px)
          s.setPixel(Piece(i).x + px, Piece(i).y + py, PieceColour(i, px, py));
    return s;
  }

  ::testing::AssertionResult ShowsThePieces() const {
    return tk_test::SameSurface(Expected(), app.ShownControl(Image()));
  }

  // The pieces with the keyboard's focus mark over piece i: along each edge, counted from the
  // piece's top-left corner, two pixels black and two white by turns, the left and right edges
  // drawn last. The mark is on the image only: the buffer holds the pieces alone.
  ::testing::AssertionResult ShowsThePiecesWithTheMarkOn(int i) const {
    if (auto inBuffer = tk_test::SameSurface(Expected(kAreaHeight), buffer->surface()); !inBuffer)
      return ::testing::AssertionFailure() << "the buffer: " << inBuffer.message();
    tk::Surface s = Expected();
    const auto dot = [](int k) { return (k / 2) % 2 ? tk::kWhitePixel : tk::Pixel{0}; };
    const Tkusok& p = Piece(i);
    for (int k = 0; k < kPieceWidth; ++k) {
      s.setPixel(p.x + k, p.y, dot(k));
      s.setPixel(p.x + k, p.y + kPieceHeight - 1, dot(k));
    }
    for (int k = 0; k < kPieceHeight; ++k) {
      s.setPixel(p.x, p.y + k, dot(k));
      s.setPixel(p.x + kPieceWidth - 1, p.y + k, dot(k));
    }
    return tk_test::SameSurface(s, app.ShownControl(Image()));
  }

  // A point of the image that no piece covers, not even with an edge.
  TPoint GroundPoint() const {
    for (int y = 0; y < 294; ++y)
      for (int x = 0; x < kAreaWidth; ++x) {
        bool covered = false;
        for (int i = 1; i <= 25 && !covered; ++i)
          covered = Piece(i).x <= x && x < Piece(i).x + kPieceWidth && Piece(i).y <= y &&
                    y < Piece(i).y + kPieceHeight;
        if (!covered) return {x, y};
      }
    throw std::logic_error("no ground left uncovered");
  }

  // A point of the image where a press picks piece i: inside it, and in no piece with a lower index.
  TPoint OwnPoint(int i) const {
    for (int y = Piece(i).y + 1; y < Piece(i).y + kPieceHeight; ++y)
      for (int x = Piece(i).x + 1; x < Piece(i).x + kPieceWidth; ++x) {
        if (x < 0 || y < 0 || x >= kAreaWidth || y >= 294) continue;
        bool lower = false;
        for (int j = 1; j < i && !lower; ++j) lower = pieceAt(pieces[j], x, y);
        if (!lower) return {x, y};
      }
    throw std::logic_error("piece " + std::to_string(i) + " cannot be pressed anywhere");
  }

  // Grabs piece i where a press picks it, moves its top-left corner to (nx, ny) with the left button
  // held, and lets go there.
  void DragPiece(int i, int nx, int ny) {
    const TPoint at = OwnPoint(i);
    const int gx = at.x - Piece(i).x, gy = at.y - Piece(i).y;
    app.Press(Image(), at.x, at.y);
    app.Move(Image(), nx + gx, ny + gy, tk::kLeftHeld);
    app.Release(Image(), nx + gx, ny + gy);
  }

  void PutEveryPieceHome() {
    for (int i = 1; i <= 25; ++i) {
      Piece(i).x = HomeX(i);
      Piece(i).y = HomeY(i);
    }
  }

  int Congratulations() const {
    int n = 0;
    for (const auto& m : app.Messages()) n += m.Text == "Gratulujem k vyhre.";
    return n;
  }

  tk_test::HeadlessApp app;
  int liveBefore_ = 0;

 private:
  std::filesystem::path root_;
  tk::Surface picture_;
};

}  // namespace jigsaw_test
