// Picking the display scale: TK_SCALE wins; otherwise a doubled screen from 192 DPI up.
#include "backend/sdl2/display_scale.h"

#include <charconv>
#include <cstring>
#include <string>

#include "core/error.h"

namespace tk::sdl {

namespace {
constexpr int kMaxScale = 8;
constexpr float kDoubleDensityDpi = 192.0f;
}  // namespace

int ChooseScale(const char* env, std::optional<float> dpi) {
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
  if (dpi && *dpi >= kDoubleDensityDpi) return 2;
  return 1;
}

}  // namespace tk::sdl
