// What this machine charges for memory a process has not touched yet: filling 4 MiB of fresh
// anonymous pages against filling the same 4 MiB once it is in place. Not a figure of ours, but the
// reading key for the start-up rows: a program that holds pictures a bare window does not pays this
// for each of their pages (a few percent over the fill on common hardware; far more in some virtual
// machines, where every first touch of a page goes through the hypervisor).
#include <sys/mman.h>

#include <cstring>

#include "rounds.h"

namespace {

constexpr std::size_t kBytes = std::size_t{4} << 20;

void FreshPages(benchmark::State& state) {
  for (auto _ : state) {
    void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      break;
    }
    std::memset(p, 1, kBytes);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    munmap(p, kBytes);
  }
}

void WarmPagesFloor(benchmark::State& state) {
  void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    state.SkipWithError("mmap failed");
    return;
  }
  std::memset(p, 0, kBytes);
  for (auto _ : state) {
    std::memset(p, 1, kBytes);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  munmap(p, kBytes);
}

}  // namespace

int main(int argc, char** argv) {
  InRounds(benchmark::RegisterBenchmark("BM_FreshPages", FreshPages));
  InRounds(benchmark::RegisterBenchmark("BM_WarmPagesFloor", WarmPagesFloor));
  return RunInRounds(argc, argv);
}
