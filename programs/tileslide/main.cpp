// Start-up of the sliding-tile puzzle.
#include <tk/application.h>

#include "tileslide_window.h"

int main() {
  Application->KeysHelp = {{"arrow keys", "slide the tile beside the blank into it (Left the tile right of it)"},
                           {"F2, Ctrl+N", "a new game: the tiles dealt anew"},
                           {"Ctrl+Z", "take the last move back"},
                           {"Ctrl+Shift+Z, Ctrl+Y", "make the move taken back again"}};
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
