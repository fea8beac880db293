// Tab order.
#include "ui/tab_order.h"

#include <tk/control.h>

#include <algorithm>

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

}  // namespace tk
