// The SIGBUS guard for reading file mappings.
#include "codec/mapped_read.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>

namespace tk {
namespace {

// A file cut short while it is mapped makes reads past its new end raise SIGBUS. While a thread reads
// from a mapping, a fault inside it is answered by putting zero pages from the faulting page to the
// mapping's end and noting the loss; the reader goes on over zeros and its result is thrown away.
// Faults anywhere else go to whatever handled SIGBUS before.
// mmap is not on POSIX's list of async-signal-safe calls, but on Linux it is a plain system call that
// takes no user-space lock, so calling it from the handler is sound there.
struct GuardedRange {
  const std::uint8_t* begin = nullptr;
  std::size_t size = 0;
  volatile std::sig_atomic_t lost = 0;
};

thread_local GuardedRange* guarded = nullptr;
struct sigaction previousBusAction {};
std::uintptr_t pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
  GuardedRange* range = guarded;
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const auto begin = reinterpret_cast<std::uintptr_t>(range ? range->begin : nullptr);
  if (range && at >= begin && at - begin < range->size) {
    const std::uintptr_t page = at & ~(pageSize - 1);
    const std::uintptr_t end = (begin + range->size + pageSize - 1) & ~(pageSize - 1);
    if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
               -1, 0) != MAP_FAILED) {
      range->lost = 1;
      return;
    }
  }
  if (previousBusAction.sa_flags & SA_SIGINFO) {
    previousBusAction.sa_sigaction(signal, info, context);
  } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(signal);
  } else {
    // The default action (a fault cannot be ignored): returning repeats the fault, which then ends
    // the process as it would have without us.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &byDefault, nullptr);
  }
}

void InstallBusGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
  });
}

}  // namespace

bool ReadMapped(std::span<const std::uint8_t> bytes,
                const std::function<void(std::span<const std::uint8_t>)>& read) {
  InstallBusGuard();
  GuardedRange range{bytes.data(), bytes.size()};
  guarded = &range;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  try {
    read(bytes);
  } catch (...) {
    guarded = nullptr;
    throw;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guarded = nullptr;
  return range.lost == 0;
}

}  // namespace tk
