// Start-up of the sliding-tile puzzle.
#include <tk/application.h>

#include "tileslide_window.h"

int main() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
