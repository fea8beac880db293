// The keys both games share: one table that the games' key handlers and --help both read.
#include <tk/game_keys.h>
#include <tk/keys.h>

#include "core/translation.h"

namespace {

struct GameKey {
  TGameAction action;
  std::vector<TShortCut> shortcuts;
  const char* keys;  // as --help names them
  const char* help;  // empty: the program says (both pass through the catalogue when --help is shown)
};

const std::vector<GameKey>& Table() {
  static const std::vector<GameKey> table = {
      {TGameAction::NewGame, {VK_F2, scCtrl | 'N'}, tk::TrNoop("F2, Ctrl+N"), ""},
      {TGameAction::Undo, {scCtrl | 'Z'}, "Ctrl+Z", tk::TrNoop("take the last move back")},
      {TGameAction::Redo, {scCtrl | scShift | 'Z', scCtrl | 'Y'}, tk::TrNoop("Ctrl+Shift+Z, Ctrl+Y"),
       tk::TrNoop("make the move taken back again")},
      // F8: no browser, desktop or screen reader takes it alone (F1, F3, F5 to F7 and F10 to F12 are
      // the browsers').
      {TGameAction::Statistics, {VK_F8}, "F8",
       tk::TrNoop("show the game's number, moves and time, and the best results")},
  };
  return table;
}

}  // namespace

TGameAction GameActionOf(WORD Key, TShiftState Shift) {
  const TShortCut pressed = ShortCut(Key, Shift);
  for (const GameKey& k : Table())
    for (const TShortCut s : k.shortcuts)
      if (s == pressed) return k.action;
  return TGameAction::None;
}

std::vector<TApplication::TKeyHelp> GameKeysHelp(const std::string& newGame) {
  std::vector<TApplication::TKeyHelp> rows;
  for (const GameKey& k : Table()) rows.push_back({k.keys, k.help[0] ? k.help : newGame});
  return rows;
}

std::vector<TApplication::TOption> GameOptions(const std::string& gameHelp, std::int64_t maxGame,
                                               std::function<std::string()> stats) {
  return {
      {"--resume", "", 0, 0, tk::TrNoop("go on with the game kept when the window last closed\n(none kept: a new game)"),
       {}},
      // TRANSLATORS: the name of --game's value in --help: "--game N".
      {"--game", tk::TrNoop("N"), 0, maxGame, gameHelp, {}},
      {"--stats", "", 0, 0, tk::TrNoop("print the games started and won and the best results, and end"),
       std::move(stats)},
  };
}
