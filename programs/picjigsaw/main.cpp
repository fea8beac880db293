// Start-up of the picture jigsaw.
#include <tk/application.h>
#include <tk/game_keys.h>

#include "picjigsaw_game.h"
#include "picjigsaw_window.h"

int main() {
  Application->FileParameter = {"FILE",
                                "a Windows bitmap file to cut into the pieces, in place of\n"
                                "d:\\zelvorin\\skprog\\fish.bmp (a POSIX path, absolute or relative to the\n"
                                "working folder)"};
  Application->KeysHelp = {{"Tab, Shift+Tab", "pick the next or the previous piece"},
                           {"arrow keys", "move the piece picked by a pixel (with Shift by ten)"},
                           {"Enter, Space", "let the piece go: near its place it snaps home"},
                           {"Escape", "put the piece back where the keys took it from"}};
  for (const auto& key : GameKeysHelp("a new game: the pieces scattered anew")) Application->KeysHelp.push_back(key);
  Application->Options = GameOptions(
      "start from scatter N, the Nth new game after the start's own\n"
      "scatter 0 (the statistics box shows a game's number)",
      kJigsawGames - 1, KeptResultsText);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
