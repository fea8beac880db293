// The key table's virtual-key codes, by the names tk/keys.h gives them.
#include "ui/keys.h"

#include <tk/keys.h>

namespace tk {

std::uint16_t VirtualKeyCode(Key key) {
  switch (key) {
#define TK_KEY_VIRTUAL(name, script, virtualKey, ...) \
  case Key::name:                                     \
    return virtualKey;
    TK_KEYS(TK_KEY_VIRTUAL)
#undef TK_KEY_VIRTUAL
    case Key::Other:
      break;
  }
  return 0;
}

}  // namespace tk
