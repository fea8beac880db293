// How every benchmark binary runs: each benchmark repeated in rounds, every round running all of them
// in a random order, so a floor is measured beside its work and load from elsewhere falls on both
// alike. bench/bench_table.py pairs work and floor round by round (the JSON's repetition_index).
#pragma once
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Settings shared by every benchmark: milliseconds, wall time as the iteration count's guide, CPU time
// of the whole process beside it, `rounds` repetitions.
inline void InRounds(benchmark::internal::Benchmark* b, int rounds) {
  b->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime()
      ->MinTime(0.05)
      ->Repetitions(rounds);
}
// The same with 15 rounds, in the form Apply takes.
inline void InRounds(benchmark::internal::Benchmark* b) { InRounds(b, 15); }

// Runs the registered benchmarks in interleaved rounds; flags on the command line come later and win.
inline int RunInRounds(int argc, char** argv) {
  std::vector<char*> args = {argv[0]};
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.push_back(interleave.data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
