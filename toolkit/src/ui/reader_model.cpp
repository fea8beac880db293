// The screen-reader model of one window (reader_model.h).
#include "ui/reader_model.h"

#include <algorithm>
#include <utility>

namespace tk {
namespace {

// Whether a part kept from before can show `now` by changing in place, so that a screen reader keeps
// its place in it: the same control, role and shape.
bool Fits(const AccessiblePart& before, const AccessiblePart& now) {
  return before.control == now.control && before.role == now.role &&
         (now.role == AccessiblePart::Role::Button || before.items.size() == now.items.size()) &&
         (now.role != AccessiblePart::Role::Grid || std::max(1, before.columns) == std::max(1, now.columns));
}

std::string BoxText(const std::vector<AccessiblePart>& parts) {
  std::string text;
  for (const AccessiblePart& part : parts)
    if (part.role == AccessiblePart::Role::Text)
      for (const std::string& line : part.items) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

ReaderUpdate ReaderModel::update(const std::vector<AccessiblePart>& parts, std::vector<std::string> announcements) {
  ReaderUpdate u;
  std::vector<Kept> old = std::move(kept_);
  std::vector<bool> taken(old.size(), false);
  kept_.clear();
  for (const AccessiblePart& now : parts) {
    ReaderUpdate::Part p;
    p.part = now;
    size_t i = 0;
    while (i < old.size() && (taken[i] || !Fits(old[i].part, now))) ++i;
    if (i == old.size()) {
      p.id = nextId_++;
      p.made = true;
    } else {
      taken[i] = true;
      const AccessiblePart& before = old[i].part;
      p.id = old[i].id;
      p.renamed = before.name != now.name || before.description != now.description;
      for (size_t k = 0; k < now.items.size(); ++k)
        if (before.items[k] != now.items[k]) p.changedItems.push_back(static_cast<int>(k));
    }
    kept_.push_back({p.id, now});
    u.parts.push_back(std::move(p));
  }
  for (size_t i = 0; i < old.size(); ++i)
    if (!taken[i]) u.gone.push_back(old[i].id);

  if (box_) {
    std::string text = BoxText(parts);
    u.boxTextChanged = first_ || text != boxText_;
    boxText_ = text;
    u.boxText = std::move(text);
  }

  ReaderUpdate::Focus focus;
  const auto withItem = [](const ReaderUpdate::Part& p) {
    const int n = static_cast<int>(p.part.items.size());
    return ReaderUpdate::Focus{p.id, p.part.focusedItem >= 0 && p.part.focusedItem < n ? p.part.focusedItem : -1};
  };
  const auto focusedPart = std::find_if(u.parts.begin(), u.parts.end(), [](const auto& p) { return p.part.focused; });
  if (focusedPart != u.parts.end()) {
    focus = withItem(*focusedPart);
  } else {
    for (const ReaderUpdate::Part& p : u.parts) {
      if (withItem(p).item >= 0) {
        focus = withItem(p);
        break;
      }
    }
  }
  u.focusMoved = first_ || focus != focus_;
  focus_ = u.focus = focus;
  u.announcements = std::move(announcements);
  first_ = false;
  return u;
}

ReaderUpdate ReaderModel::Standing(const ReaderUpdate& latest) {
  ReaderUpdate u;
  u.parts = latest.parts;
  for (ReaderUpdate::Part& p : u.parts) {
    p.made = true;
    p.renamed = false;
    p.changedItems.clear();
  }
  u.boxText = latest.boxText;
  u.boxTextChanged = latest.boxTextChanged || !latest.boxText.empty();
  u.focus = latest.focus;
  u.focusMoved = true;
  return u;
}

}  // namespace tk
