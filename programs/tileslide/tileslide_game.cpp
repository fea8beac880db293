// The sliding-tile puzzle's game: the deal, the exchanges, the order check and the kept form.
#include "tileslide_game.h"

#include <core/random.h>
#include <tk/kept_game.h>

#include <cstdlib>

namespace {

// Moves kept to take back or make again, each list at most; a longer game keeps its last ones.
constexpr std::size_t kKeptMoves = 1'000;

bool OnBoard(int c, int r) { return c >= 1 && c <= 4 && r >= 1 && r <= 4; }

// Writes the number of moves kept, then one "m" entry per move with four numbers for each
// exchange. Only the newest kKeptMoves go out: of 1,200 moves, first is 200 and moves 200 to 1199
// are written under a count of 1,000, which stays within the limit ReadMoves sets.
void WriteMoves(TKeptWriter& w, const char* key, const std::vector<TTileMove>& moves) {
  const std::size_t first = moves.size() > kKeptMoves ? moves.size() - kKeptMoves : 0;
  w.Number(key, static_cast<std::int64_t>(moves.size() - first));
  for (std::size_t i = first; i < moves.size(); ++i) {
    std::vector<std::int64_t> values;
    for (const TExchange& e : moves[i]) values.insert(values.end(), {e.c, e.r, e.c2, e.r2});
    w.Numbers("m", values);
  }
}

std::vector<TTileMove> ReadMoves(TKeptReader& r, const char* key) {
  const std::int64_t count = r.Number(key, 0, kKeptMoves);
  std::vector<TTileMove> moves;
  for (std::int64_t i = 0; i < count; ++i) {
    // Four to eight values are one or two exchanges, each value a column or row from 1 to 4.
    const std::vector<std::int64_t> v = r.Numbers("m", 4, 8, 1, 4);
    if (v.size() % 4 != 0) throw EKeptForm("a move of part of an exchange");
    TTileMove move;
    for (std::size_t k = 0; k < v.size(); k += 4) {
      const TExchange e{static_cast<int>(v[k]), static_cast<int>(v[k + 1]), static_cast<int>(v[k + 2]),
                        static_cast<int>(v[k + 3])};
      // The column and row distances must add up to 1: (2, 3) with (3, 3) passes, a diagonal pair
      // gives 2 and a place with itself 0.
      if (std::abs(e.c - e.c2) + std::abs(e.r - e.r2) != 1) throw EKeptForm("an exchange of places not side by side");
      move.push_back(e);
    }
    moves.push_back(std::move(move));
  }
  return moves;
}

}  // namespace

TTileslideGame DealTileslide(std::uint32_t number) {
  TTileslideGame game;
  game.counts.number = number;
  tk::RandSeed = number;
  tk::Array1<bool, 16> used;
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      int n;
      do {
        // Draws 1 to 16 and draws again on a repeat. The repeats use up draws too, so changing
        // this loop or the order of places would give a game number a different board.
        n = tk::Random(16) + 1;
      } while (used[n]);
      used[n] = true;
      game.numbers[c][r] = n;
    }
  }
  return game;
}

// Neither place need hold the blank. The bounds are tested first, so numbers is not indexed off
// the board.
bool CanExchange(const TTileslideGame& game, const TExchange& e) {
  return OnBoard(e.c, e.r) && OnBoard(e.c2, e.r2) && game.numbers[e.c][e.r] != 0 && game.numbers[e.c2][e.r2] != 0;
}

void ApplyExchange(TTileslideGame& game, const TExchange& e) {
  if (!CanExchange(game, e)) return;
  std::swap(game.numbers[e.c][e.r], game.numbers[e.c2][e.r2]);
}

bool SlideIntoBlank(const TTileslideGame& game, int dc, int dr, TExchange& out) {
  for (int c = 1; c <= 4; c++) {
    for (int r = 1; r <= 4; r++) {
      if (game.numbers[c][r] != 16) continue;
      // Filled in before the check, so out is meaningful only on true: with the blank in column 4,
      // dc = 1 names column 5 and the result is false.
      out = {c, r, c + dc, r + dr};
      return CanExchange(game, out);
    }
  }
  return false;
}

bool InOrder(const TTileslideGame& game) {
  // Column 3 of row 2 must hold 7, and (4, 4) the blank's 16. An undealt 0 matches no place.
  for (int c = 1; c <= 4; c++)
    for (int r = 1; r <= 4; r++)
      if (game.numbers[c][r] != (r - 1) * 4 + c) return false;
  return true;
}

std::string WriteTileslide(const TTileslideGame& game) {
  TKeptWriter w;
  w.Text("desktop-trio", "tileslide 1");
  WriteCounts(w, game.counts);
  std::vector<std::int64_t> board;
  for (int r = 1; r <= 4; r++)
    for (int c = 1; c <= 4; c++) board.push_back(game.numbers[c][r]);
  w.Numbers("board", board);
  WriteMoves(w, "made", game.history.made);
  WriteMoves(w, "undone", game.history.undone);
  w.End();
  return w.Bytes();
}

TTileslideGame ReadTileslide(std::string_view bytes) {
  TKeptReader r(bytes);
  // Must match the header WriteTileslide writes, and the fields below are read in the order it
  // writes them.
  r.Expect("desktop-trio tileslide 1");
  TTileslideGame game;
  game.counts = ReadCounts(r, kTileslideGames);
  const std::vector<std::int64_t> board = r.Numbers("board", 16, 16, 1, 16);
  tk::Array1<bool, 16> seen;
  for (int r2 = 1; r2 <= 4; r2++) {
    for (int c = 1; c <= 4; c++) {
      const int n = static_cast<int>(board[static_cast<std::size_t>((r2 - 1) * 4 + c - 1)]);
      // Sixteen values from 1 to 16 with no repeat mean every tile and exactly one blank are
      // there.
      if (seen[n]) throw EKeptForm("a tile twice on the board");
      seen[n] = true;
      game.numbers[c][r2] = n;
    }
  }
  game.history.made = ReadMoves(r, "made");
  game.history.undone = ReadMoves(r, "undone");
  r.End();
  return game;
}
