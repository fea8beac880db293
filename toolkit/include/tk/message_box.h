// Message boxes.
#pragma once
#include <string>

// A modal box centred on the screen with the text, no icon and one "OK" button, captioned with the
// application's title. Returns when the user closes it.
void ShowMessage(const std::string& text);
