// The toolkit's pseudo-random generator: one 32-bit state, a linear congruential step.
#pragma once
#include <cstdint>
#include <functional>

namespace tk {

// The generator's state; 0 at program start.
extern std::uint32_t RandSeed;

// Steps the state (state * 134775813 + 1 mod 2^32) and returns the high 32 bits of state * n:
// an integer from 0 to n - 1 (0 when n <= 0).
std::int32_t Random(std::int32_t n);

// Sets the state to the clock's UTC time of day in milliseconds.
void Randomize();

// A clock reading: UTC time of day.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

std::uint32_t MillisecondsOfDay(const TimeOfDay& t);

// Replaces the clock that Randomize reads (tests set fixed readings); an empty function restores
// the system clock.
void SetClock(std::function<TimeOfDay()> clock);
TimeOfDay ReadClock();

}  // namespace tk
