// Tab order and the keys' virtual-key codes.
#include "ui/focus_keys.h"

#include <algorithm>

#include "ui/backend.h"

namespace tk {

TControl* FirstTabStop(const std::vector<std::unique_ptr<TControl>>& controls) {
  TControl* first = nullptr;
  for (const auto& c : controls)
    if (c->CanFocus() && (!first || c->TabOrder < first->TabOrder)) first = c.get();
  return first;
}

TControl* NextTabStop(const std::vector<std::unique_ptr<TControl>>& controls, const TControl* current) {
  std::vector<TControl*> stops;
  for (const auto& c : controls)
    if (c->CanFocus()) stops.push_back(c.get());
  std::stable_sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), current);
  return it == stops.end() || ++it == stops.end() ? stops.front() : *it;
}

WORD VirtualKey(Key key) {
  switch (key) {
    case Key::Enter:
      return VK_RETURN;
    case Key::Space:
      return VK_SPACE;
    case Key::Escape:
      return VK_ESCAPE;
    case Key::Tab:
      return VK_TAB;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::F2:
      return VK_F2;
    case Key::N:
      return 'N';
    case Key::Y:
      return 'Y';
    case Key::Z:
      return 'Z';
    default:
      return 0;
  }
}

}  // namespace tk
