// picjigsaw under a storm of random mouse reports: every piece stays within the drag limits (or at
// home), the image keeps showing the pieces where they are, and nothing crashes.
// PICJIGSAW_STORM_SEED and PICJIGSAW_STORM_REPORTS replay or lengthen a storm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "picjigsaw_fixture.h"

namespace jigsaw_test {
namespace {

using tk::MouseButton;

unsigned long EnvOr(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

unsigned HeldBit(MouseButton b) {
  switch (b) {
    case MouseButton::Left:
      return tk::kLeftHeld;
    case MouseButton::Right:
      return tk::kRightHeld;
    default:
      return tk::kMiddleHeld;
  }
}

TEST_F(PicjigsawTest, RandomMouseStormKeepsEveryPieceWithinTheLimits) {
  Start();
  const unsigned long seed = EnvOr("PICJIGSAW_STORM_SEED", 20261215);
  const unsigned long reports = EnvOr("PICJIGSAW_STORM_REPORTS", 100000);
  SCOPED_TRACE("PICJIGSAW_STORM_SEED=" + std::to_string(seed));
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  auto between = [&](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
  };

  const tk::WindowId window = Form1->Window();
  const TPoint image{Image()->Left, Image()->Top};
  unsigned held = 0;
  int dragMoves = 0, snaps = 0, grabs = 0;
  for (unsigned long n = 0; n < reports; ++n) {
    // Where the report lands, in image coordinates: mostly on or around the board, sometimes far outside
    // the window; while dragging, now and then just beside the dragged piece's home.
    int x, y;
    if (dragging && chance(8)) {
      x = Piece(selected).homeX + grabX + between(-6, 6);
      y = Piece(selected).homeY + grabY + between(-6, 6);
    } else if (chance(40)) {
      const int i = between(1, 25);
      x = Piece(i).x + between(0, 108);
      y = Piece(i).y + between(0, 59);
    } else {
      x = between(-200, 760);
      y = between(-120, 480);
    }
    const int wx = image.x + x, wy = image.y + y;
    MouseButton button = chance(60)   ? MouseButton::Left
                         : chance(50) ? MouseButton::Right
                                      : MouseButton::Middle;
    const int kind = between(0, 99);
    const bool wasDragging = dragging;
    const int dragged = selected;
    const bool wasHome = Piece(dragged).x == Piece(dragged).homeX && Piece(dragged).y == Piece(dragged).homeY;
    if (kind < 10 && !(held & HeldBit(button))) {
      held |= HeldBit(button);
      app.backend().mouseDown(window, wx, wy, button, held);
    } else if (kind < 25 && (held || chance(5))) {
      // Mostly a button that is held; now and then one whose press the window system lost.
      for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        if (!(held & HeldBit(button)) && (held & HeldBit(b))) button = b;
      held &= ~HeldBit(button);
      app.backend().mouseUp(window, wx, wy, button, held | HeldBit(button));
    } else {
      app.backend().mouseMove(window, wx, wy, held);
    }
    app.Process();

    grabs += !wasDragging && dragging;
    dragMoves += wasDragging && dragging;
    snaps += wasDragging && !dragging && !wasHome && Piece(dragged).x == Piece(dragged).homeX &&
             Piece(dragged).y == Piece(dragged).homeY;
    for (int i = 1; i <= 25; ++i) {
      const Tkusok& p = Piece(i);
      const bool home = p.x == p.homeX && p.y == p.homeY;
      if (!home && (p.x < -80 || p.x > 520 || p.y < -30 || p.y > 270))
        FAIL() << "report " << n << ": piece " << i << " at (" << p.x << ", " << p.y << ")";
    }
    if (dragging && (selected < 1 || selected > 25)) FAIL() << "report " << n << ": selected " << selected;
    if (n % 997 == 0) {
      ASSERT_TRUE(ShowsThePieces()) << "report " << n;
    }
  }
  EXPECT_TRUE(ShowsThePieces());
  // The storm must have reached what it is meant to test.
  EXPECT_GT(grabs, 100);
  EXPECT_GT(dragMoves, 1000);
  EXPECT_GT(snaps, 0);
  RecordProperty("grabs", grabs);
  RecordProperty("dragMoves", dragMoves);
  RecordProperty("snaps", snaps);
}

}  // namespace
}  // namespace jigsaw_test
