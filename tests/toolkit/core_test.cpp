// The run-time pieces the programs lean on: the generator, IntToStr and the checked 1-based array.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/array1.h"
#include "core/error.h"
#include "core/random.h"
#include "core/strings.h"

namespace tk {
namespace {

// Puts back the system clock and a zero state whatever the test did.
class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { RandSeed = 0; }
  void TearDown() override {
    SetClock({});
    RandSeed = 0;
  }
};

TEST_F(GeneratorTest, AlternatingDrawsFromZeroFollowTheKnownSequence) {
  // The tile puzzle shuffles with exactly these draws; a different sequence is a different game.
  const std::vector<std::pair<int, int>> leading = {{0, 7}, {371, 47}, {117, 158}};
  std::vector<std::pair<int, int>> drawn;
  for (int i = 0; i < 25; ++i) {
    const int a = Random(432);
    const int b = Random(236);
    drawn.emplace_back(a, b);
  }
  EXPECT_EQ(std::vector(drawn.begin(), drawn.begin() + 3), leading);
  EXPECT_EQ(drawn[24], std::make_pair(332, 167));
}

TEST_F(GeneratorTest, ResultIsHighWordOfSteppedStateTimesRange) {
  struct Case {
    std::uint32_t seed;
    std::int32_t range;
    std::uint32_t nextSeed;
    std::int32_t result;
  };
  // Worked by hand in 64-bit arithmetic: the state wraps, and the product needs all 64 bits.
  const Case cases[] = {
      {0, 432, 1, 0},
      {0xFFFFFFFFu, 1000, 4160191484u, 968},
      {0x7FFFFFFFu, std::numeric_limits<std::int32_t>::max(), 2012707836u, 1006353917},
      {1, 1, 134775814u, 0},
      {5, 0, 5u * 134775813u + 1u, 0},
      {5, -7, 5u * 134775813u + 1u, 0},
  };
  for (const auto& c : cases) {
    RandSeed = c.seed;
    EXPECT_EQ(Random(c.range), c.result) << "seed " << c.seed << " range " << c.range;
    EXPECT_EQ(RandSeed, c.nextSeed) << "seed " << c.seed << " range " << c.range;
  }
}

TEST_F(GeneratorTest, RandomizeSeedsFromMillisecondsOfTheDay) {
  const std::pair<TimeOfDay, std::uint32_t> cases[] = {
      {{0, 0, 0, 0}, 0u},
      {{13, 45, 30, 250}, 49530250u},
      {{23, 59, 59, 999}, 86399999u},
  };
  for (const auto& [time, seed] : cases) {
    SetClock([at = time] { return at; });
    RandSeed = 12345;
    Randomize();
    EXPECT_EQ(RandSeed, seed) << time.hour << ":" << time.minute << ":" << time.second;
  }
}

TEST_F(GeneratorTest, EmptyClockRestoresTheSystemClock) {
  SetClock([] { return TimeOfDay{99, 99, 99, 9999}; });
  SetClock({});
  const TimeOfDay now = ReadClock();
  EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60 && now.second >= 0 &&
              now.second < 61 && now.millisecond >= 0 && now.millisecond < 1000);
}

TEST(IntToStr, WritesPlainDecimal) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {1000, "1000"},
      {15, "15"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(IntToStr(value), text);
}

TEST(Array1, IndexesFromOneToN) {
  Array1<int, 4> a;
  EXPECT_EQ(a.Low(), 1);
  EXPECT_EQ(a.High(), 4);
  for (int i = a.Low(); i <= a.High(); ++i) {
    EXPECT_EQ(a[i], 0) << "starts zeroed at " << i;
    a[i] = i * 10;
  }
  const std::vector<int> inOrder(a.begin(), a.end());
  EXPECT_EQ(inOrder, (std::vector<int>{10, 20, 30, 40}));
}

TEST(Array1, RefusesIndexesOutsideOneToN) {
  Array1<int, 4> a;
  const Array1<int, 4>& readOnly = a;
  for (const int i : {0, 5, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    EXPECT_THROW(a[i] = 1, ERangeError) << i;
    EXPECT_THROW((void)readOnly[i], ERangeError) << i;
  }
  for (const int x : a) EXPECT_EQ(x, 0) << "a refused write must not land anywhere";
}

}  // namespace
}  // namespace tk
