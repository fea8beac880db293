// The sliding-tile puzzle's game apart from its window: the numbers on the board, the moves to take
// back and make again, the counts, and the game's kept form. Each function is one of the game alone.
#pragma once
#include <core/array1.h>
#include <tk/game_history.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One exchange of the tiles of two places, (c, r) and (c2, r2).
struct TExchange {
  int c, r, c2, r2;
  friend bool operator==(const TExchange&, const TExchange&) = default;
};

// A move: the exchanges one input made (a pointer report over the blank diagonal to the picked cell
// makes two).
using TTileMove = std::vector<TExchange>;

// Game numbers are the clock readings a deal is seeded from: milliseconds of the day.
inline constexpr std::uint32_t kTileslideGames = 86'400'000;

struct TTileslideGame {
  // numbers[column][row]: 1 to 15, 16 the blank, 0 a place a deal cut short did not reach.
  tk::Array1<tk::Array1<std::int32_t, 4>, 4> numbers;
  TGameHistory<TTileMove> history;
  TGameCounts counts;
  friend bool operator==(const TTileslideGame&, const TTileslideGame&) = default;
};

// The deal of game `number`: the generator seeded with it, a number not yet dealt drawn for each place
// column by column. The generator goes on from there, as after the window's deal.
TTileslideGame DealTileslide(std::uint32_t number);

// Whether the tiles of both places of `e` can change places: both on the board and dealt.
bool CanExchange(const TTileslideGame& game, const TExchange& e);
void ApplyExchange(TTileslideGame& game, const TExchange& e);

// The exchange an arrow key makes: the tile beside the blank at (column + dc, row + dr) into the
// blank; false at the board's edge or beside a place not dealt.
bool SlideIntoBlank(const TTileslideGame& game, int dc, int dr, TExchange& out);

// Every tile in its place: 1 to 15 row by row, the blank last.
bool InOrder(const TTileslideGame& game);

// The kept form: written whole, read back with every value checked (EKeptForm otherwise). Only a whole
// deal is kept.
std::string WriteTileslide(const TTileslideGame& game);
TTileslideGame ReadTileslide(std::string_view bytes);
