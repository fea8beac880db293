// The generator and its clock.
#include "core/random.h"

#include <ctime>

namespace tk {

std::uint32_t RandSeed = 0;

namespace {
std::function<TimeOfDay()>& ClockOverride() {
  static std::function<TimeOfDay()> clock;
  return clock;
}

TimeOfDay SystemClock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm utc{};
  gmtime_r(&ts.tv_sec, &utc);
  return {utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}
}  // namespace

std::int32_t Random(std::int32_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (n <= 0) return 0;
  const std::uint64_t product = static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(n);
  return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t MillisecondsOfDay(const TimeOfDay& t) {
  return static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond);
}

void Randomize() { RandSeed = MillisecondsOfDay(ReadClock()); }

void SetClock(std::function<TimeOfDay()> clock) { ClockOverride() = std::move(clock); }

TimeOfDay ReadClock() { return ClockOverride() ? ClockOverride()() : SystemClock(); }

}  // namespace tk
