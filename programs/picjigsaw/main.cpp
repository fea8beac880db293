// Start-up of the picture jigsaw.
#include <tk/application.h>

#include "picjigsaw_window.h"

int main() {
  Application->FileParameter = {"FILE",
                                "a Windows bitmap file to cut into the pieces, in place of\n"
                                "d:\\zelvorin\\skprog\\fish.bmp (a POSIX path, absolute or relative to the\n"
                                "working folder)"};
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
