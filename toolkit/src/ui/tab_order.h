// Focus on a form: where the focus starts and where Tab takes it. (Which code a form's OnKeyDown hears
// for a key is the key table's, ui/keys.h.)
#pragma once
#include <memory>
#include <vector>

class TControl;

namespace tk {

// The control that takes the focus when the form is first shown: the tab stop lowest in the tab order
// (the first made among equals), or none.
TControl* FirstTabStop(const std::vector<std::unique_ptr<TControl>>& controls);
// The tab stop after `current` in the tab order, round to the first; none when there is no tab stop.
TControl* NextTabStop(const std::vector<std::unique_ptr<TControl>>& controls, const TControl* current);

}  // namespace tk
