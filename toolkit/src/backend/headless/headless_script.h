// The headless back end's input script (TK_HEADLESS_EVENTS): steps separated by ';', each a verb and its
// words, in client coordinates:
//   "down X Y [left|right|middle|touch]", "up X Y [button]", "click X Y [button]", "move X Y [touch]"
//   (touch: a finger, the left button with the touch bit),
//   "key [shift+][ctrl+][alt+]NAME" (the modifiers in any order; NAME as the key table's script column
//   gives it, ui/keys.h), "drop FILE...", "droptext TEXT",
//   "activate CONTROL" (a screen reader's press of a button of the active window), "close".
// Keys and activations go to the active window (HeadlessBackend::kActiveWindow), the rest to the window
// the script is read for.
#pragma once
#include <string>
#include <vector>

#include "ui/backend.h"

namespace tk {

// The events of `script` for window `w`; throws tk::Exception on a bad step.
std::vector<Event> ParseHeadlessScript(const std::string& script, WindowId w);

}  // namespace tk
