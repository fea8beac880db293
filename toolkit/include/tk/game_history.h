// What both games keep of the moves of a game: the moves to take back and to make again, and the
// game's counts.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The moves since the deal, the last one last, for an undo to take back; and the moves taken back,
// the last one last, for a redo to make again. A new move ends what could be made again.
template <class Move>
struct TGameHistory {
  std::vector<Move> made;
  std::vector<Move> undone;

  void Made(Move move) {
    made.push_back(std::move(move));
    undone.clear();
  }
  // The move to take back, now among those to make again; nullopt when there is none.
  std::optional<Move> Undo() {
    if (made.empty()) return std::nullopt;
    Move move = std::move(made.back());
    made.pop_back();
    undone.push_back(move);
    return move;
  }
  // The move to make again, now among those made; nullopt when there is none.
  std::optional<Move> Redo() {
    if (undone.empty()) return std::nullopt;
    Move move = std::move(undone.back());
    undone.pop_back();
    made.push_back(move);
    return move;
  }
  void Clear() {
    made.clear();
    undone.clear();
  }
  friend bool operator==(const TGameHistory&, const TGameHistory&) = default;
};

// A game's counts: its number (which game it is, to play again), the moves made (each taken back or
// made again is one more) and the time played, in milliseconds.
struct TGameCounts {
  std::uint32_t number = 0;
  std::int64_t moves = 0;
  std::int64_t playedMs = 0;
  friend bool operator==(const TGameCounts&, const TGameCounts&) = default;
};
