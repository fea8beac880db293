// Small text helpers of the toolkit.
#pragma once
#include <cstdint>
#include <string>

namespace tk {

// Decimal text of an integer, without leading zeros or spaces.
std::string IntToStr(std::int64_t value);

}  // namespace tk
