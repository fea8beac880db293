// Start-up of the picture jigsaw.
#include <tk/application.h>

#include "picjigsaw_window.h"

int main() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
