// The bridge's watch thread: sleeps in poll() on the descriptors of the bus's main-loop iteration and
// wakes the back end when one is readable or the time-out passes. It never touches GLib or ATK.
#pragma once
#include <poll.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tk::atspi {

class BusWatch {
 public:
  // `wake` is called on the watch's thread each time a watch ends by itself (not by disarm).
  explicit BusWatch(std::function<void()> wake);
  ~BusWatch();
  BusWatch(const BusWatch&) = delete;
  BusWatch& operator=(const BusWatch&) = delete;

  // Sleeps on `fds` (their revents are written back once it returns) for at most `timeout` ms (-1:
  // no limit), then calls wake(). The descriptors stay the caller's until disarm() returns.
  void arm(pollfd* fds, int count, int timeout);
  // Stops the watch and returns once it has stopped; the descriptors' revents then say what it saw
  // (nothing, when it did not finish).
  void disarm();

  // For tests: called on the watch's thread after it has said it is polling, before it polls.
  std::function<void()> beforePoll;

 private:
  void poke();
  void run();

  std::function<void()> wake_;
  int interrupt_;
  std::mutex mutex_;
  std::condition_variable changed_;
  pollfd* fds_ = nullptr;
  int count_ = 0;
  int timeout_ = -1;
  bool armed_ = false;
  bool polling_ = false;
  bool quit_ = false;
  std::thread thread_;  // last: started once everything it reads is made
};

}  // namespace tk::atspi
