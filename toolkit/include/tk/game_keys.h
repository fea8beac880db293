// The keys and options both games share, in one table each: what each does and how --help names it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "application.h"
#include "control.h"

enum class TGameAction { None, NewGame, Undo, Redo, Statistics };

// The shared action a key with its Shift, Ctrl and Alt is, or None.
TGameAction GameActionOf(WORD Key, TShiftState Shift);

// The shared keys as --help lists them; `newGame` says what a new game is in this program.
std::vector<TApplication::TKeyHelp> GameKeysHelp(const std::string& newGame);

// The options both games take: --resume (the kept game), --game N (from 0 to maxGame; `gameHelp` says
// what N is in this program) and --stats (answered by `stats`, printed before any window opens).
std::vector<TApplication::TOption> GameOptions(const std::string& gameHelp, std::int64_t maxGame,
                                               std::function<std::string()> stats);
