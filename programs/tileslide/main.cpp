// Start-up of the sliding-tile puzzle.
#include <tk/application.h>
#include <tk/game_keys.h>

#include "tileslide_game.h"
#include "tileslide_window.h"

// Sets the key help and the options before Initialize, then creates the window and hands control
// to Run. Game numbers count from 0, so the highest one offered is kTileslideGames - 1.
int main() {
  Application->KeysHelp = {{"arrow keys", "slide the tile beside the blank into it (Left the tile right of it)"}};
  for (const auto& key : GameKeysHelp("a new game: the tiles dealt anew")) Application->KeysHelp.push_back(key);
  Application->Options = GameOptions(
      "deal game N, from 0 to 86399999 (the statistics box shows\n"
      "a game's number)",
      kTileslideGames - 1, KeptResultsText);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
