// The SDL3 back end under SDL's dummy video driver.
#include <gtest/gtest.h>
