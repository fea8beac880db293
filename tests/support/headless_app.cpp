// Comparing surfaces in tests.
#include "headless_app.h"

#include <cstdio>
#include <string>

namespace tk_test {

::testing::AssertionResult SameSurface(const tk::Surface& expected, const tk::Surface& actual) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", expected "
                                         << expected.width() << "x" << expected.height();
  int differing = 0;
  std::string first;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (expected.row(y)[x] != actual.row(y)[x]) {
        if (differing++ == 0) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "first at (%d, %d): 0x%06X, expected 0x%06X", x, y, actual.row(y)[x],
                        expected.row(y)[x]);
          first = buf;
        }
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, " << first;
}

}  // namespace tk_test
