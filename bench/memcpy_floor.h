// The floor the benchmarks measure against: the same bytes moved by memcpy, hop by hop.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

// Copies hops[0] bytes from a source into a first buffer, then hops[1] bytes of that into the next,
// and so on, as the measured work moves its pixels from surface to surface.
inline void MemcpyHops(benchmark::State& state, const std::vector<std::size_t>& hops) {
  std::vector<std::vector<char>> buffers;
  std::size_t largest = 0;
  for (std::size_t h : hops) largest = std::max(largest, h);
  for (std::size_t i = 0; i <= hops.size(); ++i) buffers.emplace_back(largest, static_cast<char>(i + 1));
  for (auto _ : state) {
    for (std::size_t i = 0; i < hops.size(); ++i)
      std::memcpy(buffers[i + 1].data(), buffers[i].data(), hops[i]);
    benchmark::DoNotOptimize(buffers.back().data());
    benchmark::ClobberMemory();
  }
  const std::size_t touched = std::accumulate(hops.begin(), hops.end(), std::size_t{0});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * touched));
}
