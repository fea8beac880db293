// The bridge's watch thread (bus_watch.h).
#include "backend/atspi/bus_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace tk::atspi {

BusWatch::BusWatch(std::function<void()> wake)
    : wake_(std::move(wake)), interrupt_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {}

BusWatch::~BusWatch() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  poke();
  changed_.notify_all();
  thread_.join();
  close(interrupt_);
}

void BusWatch::arm(pollfd* fds, int count, int timeout) {
  std::lock_guard lock(mutex_);
  fds_ = fds;
  count_ = count;
  timeout_ = timeout;
  armed_ = true;
  changed_.notify_all();
}

void BusWatch::disarm() {
  std::unique_lock lock(mutex_);
  if (!armed_) return;
  if (!polling_) {
    armed_ = false;
    for (int i = 0; i < count_; ++i) fds_[i].revents = 0;
    return;
  }
  poke();
  changed_.wait(lock, [this] { return !polling_; });
}

void BusWatch::poke() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(interrupt_, &one, sizeof one);
}

void BusWatch::run() {
  std::unique_lock lock(mutex_);
  std::vector<pollfd> p;
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || armed_; });
    if (quit_) return;
    p.assign(static_cast<size_t>(count_) + 1, pollfd{});
    for (int i = 0; i < count_; ++i) p[static_cast<size_t>(i)] = {fds_[i].fd, fds_[i].events, 0};
    p.back() = {interrupt_, POLLIN, 0};
    const int timeout = timeout_;
    // A poke left from a stop already answered is drained while the lock is held: a disarm() can only
    // poke once polling_ says so, after this, and its poke then stays for poll() to see.
    std::uint64_t drained = 0;
    [[maybe_unused]] ssize_t n = read(interrupt_, &drained, sizeof drained);
    polling_ = true;
    lock.unlock();
    if (beforePoll) beforePoll();
    int ready = 0;
    do {
      ready = poll(p.data(), p.size(), timeout);
    } while (ready < 0 && errno == EINTR);
    lock.lock();
    for (int i = 0; i < count_; ++i) fds_[i].revents = p[static_cast<size_t>(i)].revents;
    const bool stopped = p.back().revents != 0;
    polling_ = false;
    armed_ = false;
    changed_.notify_all();
    if (!stopped && !quit_) wake_();
  }
}

}  // namespace tk::atspi
