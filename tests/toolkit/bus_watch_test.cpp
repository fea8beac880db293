// The screen-reader bridge's watch thread: a stop asked for at any moment ends its poll, also one that
// comes just as it starts polling, when nothing on the bus would wake it.
#include "backend/atspi/bus_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

using tk::atspi::BusWatch;
using namespace std::chrono_literals;

namespace {

// A pipe nobody writes to: a watch on its read end sleeps until it is stopped.
struct QuietPipe {
  int fds[2] = {-1, -1};
  QuietPipe() { EXPECT_EQ(pipe(fds), 0); }
  ~QuietPipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void speak() { [[maybe_unused]] ssize_t n = write(fds[1], "x", 1); }
};

TEST(BusWatch, AStopThatComesAsThePollStartsEndsIt) {
  struct Case {
    const char* stop;
    bool destroy;  // the watch destroyed rather than disarmed
  };
  for (const Case& c : {Case{"disarm", false}, Case{"destructor", true}}) {
    QuietPipe bus;
    std::atomic<int> wakes{0};
    auto watch = std::make_unique<BusWatch>([&] { ++wakes; });
    std::promise<void> polling;
    std::atomic<bool> first{true};
    // The stop is asked for while the watch thread stands between saying it polls and polling.
    watch->beforePoll = [&] {
      if (!first.exchange(false)) return;
      polling.set_value();
      std::this_thread::sleep_for(200ms);
    };
    pollfd fd{bus.fds[0], POLLIN, 0};
    watch->arm(&fd, 1, -1);
    polling.get_future().wait();
    auto stopped = std::async(std::launch::async, [&] {
      if (c.destroy)
        watch.reset();
      else
        watch->disarm();
    });
    const bool ended = stopped.wait_for(5s) == std::future_status::ready;
    if (!ended) bus.speak();  // lets a stuck watch go, so that the test ends and says so
    stopped.wait();
    EXPECT_TRUE(ended) << c.stop << " waited for the bus to speak";
    EXPECT_EQ(wakes.load(), 0) << c.stop;
  }
}

TEST(BusWatch, WakesWhenTheBusSpeaksOrTheTimeOutPasses) {
  QuietPipe bus;
  std::promise<void> woke;
  auto wokeOnce = std::make_shared<std::atomic<bool>>(false);
  BusWatch watch([&] {
    if (!wokeOnce->exchange(true)) woke.set_value();
  });
  pollfd fd{bus.fds[0], POLLIN, 0};
  watch.arm(&fd, 1, -1);
  bus.speak();
  ASSERT_EQ(woke.get_future().wait_for(5s), std::future_status::ready);
  watch.disarm();
  EXPECT_TRUE(fd.revents & POLLIN);

  wokeOnce->store(false);
  woke = std::promise<void>();
  auto timed = woke.get_future();
  char drain;
  ASSERT_EQ(read(bus.fds[0], &drain, 1), 1);
  watch.arm(&fd, 1, 20);
  ASSERT_EQ(timed.wait_for(5s), std::future_status::ready);
  watch.disarm();
  EXPECT_EQ(fd.revents, 0);
}

}  // namespace
