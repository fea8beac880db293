// The picture jigsaw's game apart from its window: where each piece lies and whether it was home when
// last let go, the moves to take back and make again, the counts, the picture, and the game's kept
// form. Each function is one of the game alone.
#pragma once
#include <core/array1.h>
#include <tk/game_history.h>

#include <cstdint>
#include <string>
#include <string_view>

// A piece moved from one place to another, for Ctrl+Z to take back.
struct TPieceMove {
  std::int32_t piece;
  std::int32_t fromX, fromY, toX, toY;
  friend bool operator==(const TPieceMove&, const TPieceMove&) = default;
};

// Where a piece lies, and whether it was home when last let go (or scattered).
struct TPiecePlace {
  std::int32_t x = 0, y = 0;
  bool homeWhenLetGo = false;
  friend bool operator==(const TPiecePlace&, const TPiecePlace&) = default;
};

// How far a piece may lie from the playing area's corner: a drag and the keys stop there.
inline constexpr std::int32_t kLeftmost = -80, kRightmost = 520, kTopmost = -30, kBottommost = 270;
// Game numbers count the scatters drawn since the generator's start state; --game takes this many.
inline constexpr std::uint32_t kJigsawGames = 1'000'000'000;

struct TJigsawGame {
  tk::Array1<TPiecePlace, 25> pieces;
  TGameHistory<TPieceMove> history;
  TGameCounts counts;
  // The picture the pieces were cut from: a file's absolute path, or empty for the built-in one.
  std::string picture;
  friend bool operator==(const TJigsawGame&, const TJigsawGame&) = default;
};

// Piece i's place in the finished picture: five pieces of 108 x 59 a row.
inline std::int32_t HomeX(int i) { return (i - 1) % 5 * 108; }
inline std::int32_t HomeY(int i) { return (i - 1) / 5 * 59; }

// The generator's seed before scatter `number` is drawn: its start state with `number` scatters of 50
// draws each made since (found by halving, not by drawing them all).
std::uint32_t ScatterSeed(std::uint32_t number);
// Scatter `number`: each piece at (Random(432), Random(236)) in turn from ScatterSeed(number).
TJigsawGame ScatterJigsaw(std::uint32_t number);

bool Home(const TJigsawGame& game, int i);
int PiecesHome(const TJigsawGame& game);

// The kept form: written whole, read back with every value checked (EKeptForm otherwise).
std::string WriteJigsaw(const TJigsawGame& game);
TJigsawGame ReadJigsaw(std::string_view bytes);
