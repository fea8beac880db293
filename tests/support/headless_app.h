// The headless driver with the surface comparison tests assert with.
#pragma once
#include <gtest/gtest.h>

#include "headless_driver.h"

namespace tk_test {

// Compares two surfaces; on a difference, says where the first one is.
::testing::AssertionResult SameSurface(const tk::Surface& expected, const tk::Surface& actual);

}  // namespace tk_test
