// Fuzz target: a kept file's bytes read as each kind of kept form the programs read (a tileslide game,
// a picjigsaw game, a program's results). Refusal is an EKeptForm and nothing else; whatever is taken
// is a game the programs can play (every value in its range) and writes back to the bytes it was read
// from.
#include <tk/kept_game.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "picjigsaw_game.h"
#include "tileslide_game.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void TileslideGame(std::string_view bytes) {
  TTileslideGame game;
  try {
    game = ReadTileslide(bytes);
  } catch (const EKeptForm&) {
    return;
  }
  int seen = 0;
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++) seen |= 1 << (game.numbers[c][r] - 1);
  Check(seen == 0xFFFF);
  for (const auto* moves : {&game.history.made, &game.history.undone})
    for (const TTileMove& m : *moves)
      for (const TExchange& e : m) Check(CanExchange(game, e));
  Check(WriteTileslide(game) == bytes);
}

void JigsawGame(std::string_view bytes) {
  TJigsawGame game;
  try {
    game = ReadJigsaw(bytes);
  } catch (const EKeptForm&) {
    return;
  }
  for (const TPiecePlace& p : game.pieces)
    Check(p.x >= kLeftmost && p.x <= kRightmost && p.y >= kTopmost && p.y <= kBottommost);
  for (const auto* moves : {&game.history.made, &game.history.undone})
    for (const TPieceMove& m : *moves) Check(m.piece >= 1 && m.piece <= 25);
  Check(game.picture.empty() || game.picture[0] == '/');
  Check(WriteJigsaw(game) == bytes);
}

void Results(std::string_view bytes) {
  TGameStatistics stats;
  try {
    stats = ReadStatistics(bytes);
  } catch (const EKeptForm&) {
    return;
  }
  Check(stats.won <= stats.started);
  Check(WriteStatistics(stats) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TileslideGame(bytes);
  JigsawGame(bytes);
  Results(bytes);
  return 0;
}
