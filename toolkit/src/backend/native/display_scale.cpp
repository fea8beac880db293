// Picking the display scale and placing scaled windows on the screen.
#include "backend/native/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "core/error.h"

namespace tk::native {

namespace {
constexpr int kMaxScale = 8;
constexpr float kLogicalDpi = 96.0f;
constexpr float kDoubleDensityDpi = 192.0f;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

int ChooseScale(const char* env, const DesktopDensity& desktop) {
  if (env != nullptr) {
    int value = 0;
    const char* end = env + std::strlen(env);
    const auto [ptr, ec] = std::from_chars(env, end, value);
    // A typo here would otherwise give a window of an unexpected size with no hint why.
    if (ec != std::errc() || ptr != end || value < 1 || value > kMaxScale)
      throw Exception("TK_SCALE must be a whole number from 1 to " + std::to_string(kMaxScale) + ", not \"" +
                      std::string(env) + "\"");
    return value;
  }
  // Only whole factors keep program bitmaps sharp; rounding down keeps a 1.5x desktop's windows on it.
  if (desktop.xftDpi) return std::clamp(static_cast<int>(*desktop.xftDpi / kLogicalDpi), 1, kMaxScale);
  if (desktop.screenDpi && *desktop.screenDpi >= kDoubleDensityDpi) return 2;
  return 1;
}

std::optional<float> ParseXftDpi(std::string_view resources) {
  std::optional<float> found;
  while (!resources.empty()) {
    const std::size_t eol = std::min(resources.find('\n'), resources.size());
    const std::string_view line = resources.substr(0, eol);
    resources.remove_prefix(std::min(eol + 1, resources.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = Trim(line.substr(colon + 1));
    float dpi = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    // The database keeps the last setting of a name; a broken one counts as none.
    found.reset();
    if (ec == std::errc() && ptr == value.data() + value.size() && dpi > 0) found = dpi;
  }
  return found;
}

Point FitOnScreen(Point at, Size size, const Rect& usable, FrameRoom frame) {
  const auto fit = [](int pos, int length, int low, int high) {
    return std::max(low, std::min(pos, high - length));
  };
  return {fit(at.x, size.width, usable.left + frame.side, usable.right - frame.side),
          fit(at.y, size.height, usable.top + frame.side + frame.caption, usable.bottom - frame.side)};
}

}  // namespace tk::native
