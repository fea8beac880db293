// Small text helpers of the toolkit.
#include "core/strings.h"

namespace tk {

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace tk
