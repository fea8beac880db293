// Start-up of the picture loading window.
#include <tk/application.h>

#include "bmpshow_window.h"

int main() {
  Application->FileParameter = {"FILE",
                                "a Windows bitmap file to read at each press of the button, in place of\n"
                                "c:\\bitmap3.bmp (a POSIX path, absolute or relative to the working folder)"};
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
