// A console reporter that also keeps each benchmark's median real and CPU time, for printing ratios.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      // With --benchmark_report_aggregates_only only the aggregates arrive: take their median.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Iteration || median) {
        auto& t = times_[r.run_name.function_name];
        if (median) t = {};
        t.real.push_back(r.GetAdjustedRealTime());
        t.cpu.push_back(r.GetAdjustedCPUTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Medians per iteration, in the benchmark's time unit; 0 for a benchmark that did not run.
  double Real(const std::string& name) { return Median(times_[name].real); }
  double Cpu(const std::string& name) { return Median(times_[name].cpu); }

 private:
  struct Times {
    std::vector<double> real, cpu;
  };
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, Times> times_;
};
