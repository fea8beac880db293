// Start-up of the picture loading window.
#include <tk/application.h>

#include "bmpshow_window.h"

int main() {
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
