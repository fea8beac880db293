// The picture jigsaw's game: the scatter of a game number, the home test and the kept form.
#include "picjigsaw_game.h"

#include <core/random.h>
#include <tk/kept_game.h>

namespace {

// Moves kept to take back or make again, each list at most; a longer game keeps its last ones.
constexpr std::size_t kKeptMoves = 1'000;
constexpr std::size_t kMaxPath = 4096;

void WriteMoves(TKeptWriter& w, const char* key, const std::vector<TPieceMove>& moves) {
  const std::size_t first = moves.size() > kKeptMoves ? moves.size() - kKeptMoves : 0;
  w.Number(key, static_cast<std::int64_t>(moves.size() - first));
  for (std::size_t i = first; i < moves.size(); ++i) {
    const TPieceMove& m = moves[i];
    w.Numbers("m", {m.piece, m.fromX, m.fromY, m.toX, m.toY});
  }
}

std::vector<TPieceMove> ReadMoves(TKeptReader& r, const char* key) {
  const std::int64_t count = r.Number(key, 0, kKeptMoves);
  std::vector<TPieceMove> moves;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::vector<std::int64_t> v = r.Numbers("m", 5, 5, kLeftmost, kRightmost);
    if (v[0] < 1 || v[0] > 25) throw EKeptForm("a move of no piece");
    if (v[2] < kTopmost || v[2] > kBottommost || v[4] < kTopmost || v[4] > kBottommost)
      throw EKeptForm("a move off the playing area");
    moves.push_back({static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[2]),
                     static_cast<std::int32_t>(v[3]), static_cast<std::int32_t>(v[4])});
  }
  return moves;
}

}  // namespace

std::uint32_t ScatterSeed(std::uint32_t number) {
  // One draw is seed * a + c; n draws are seed * A + C, composed by squaring.
  std::uint32_t a = 134775813u, c = 1u;  // the step, doubled each round
  std::uint32_t A = 1u, C = 0u;          // the draws composed so far
  for (std::uint64_t n = std::uint64_t{number} * 50; n > 0; n >>= 1) {
    if (n & 1) {
      A = A * a;
      C = C * a + c;
    }
    c = c * a + c;
    a = a * a;
  }
  return C;  // from the start state 0
}

TJigsawGame ScatterJigsaw(std::uint32_t number) {
  TJigsawGame game;
  game.counts.number = number;
  tk::RandSeed = ScatterSeed(number);
  for (int i = 1; i <= 25; i++) {
    game.pieces[i].x = tk::Random(432);
    game.pieces[i].y = tk::Random(236);
  }
  for (int i = 1; i <= 25; i++) game.pieces[i].homeWhenLetGo = Home(game, i);
  return game;
}

bool Home(const TJigsawGame& game, int i) { return game.pieces[i].x == HomeX(i) && game.pieces[i].y == HomeY(i); }

int PiecesHome(const TJigsawGame& game) {
  int n = 0;
  for (int i = 1; i <= 25; i++) n += Home(game, i) ? 1 : 0;
  return n;
}

std::string WriteJigsaw(const TJigsawGame& game) {
  TKeptWriter w;
  w.Text("desktop-trio", "picjigsaw 1");
  WriteCounts(w, game.counts);
  w.Text("picture", game.picture.empty() ? "-" : game.picture);
  for (int i = 1; i <= 25; i++) {
    const TPiecePlace& p = game.pieces[i];
    w.Numbers("piece", {i, p.x, p.y, p.homeWhenLetGo ? 1 : 0});
  }
  WriteMoves(w, "made", game.history.made);
  WriteMoves(w, "undone", game.history.undone);
  w.End();
  return w.Bytes();
}

TJigsawGame ReadJigsaw(std::string_view bytes) {
  TKeptReader r(bytes);
  r.Expect("desktop-trio picjigsaw 1");
  TJigsawGame game;
  game.counts = ReadCounts(r, kJigsawGames);
  game.picture = r.Text("picture", kMaxPath);
  if (game.picture == "-") {
    game.picture.clear();
  } else if (game.picture[0] != '/') {
    throw EKeptForm("a picture that is not an absolute path");
  }
  for (int i = 1; i <= 25; i++) {
    const std::vector<std::int64_t> v = r.Numbers("piece", 4, 4, kLeftmost, kRightmost);
    if (v[0] != i) throw EKeptForm("the pieces out of order");
    if (v[2] < kTopmost || v[2] > kBottommost) throw EKeptForm("a piece off the playing area");
    if (v[3] != 0 && v[3] != 1) throw EKeptForm("a home state other than 0 or 1");
    game.pieces[i] = {static_cast<std::int32_t>(v[1]), static_cast<std::int32_t>(v[2]), v[3] == 1};
  }
  game.history.made = ReadMoves(r, "made");
  game.history.undone = ReadMoves(r, "undone");
  r.End();
  return game;
}
