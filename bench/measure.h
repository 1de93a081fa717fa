#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <new>

#include "kiln/object/engine.h"
#include "kiln/system/log.h"
#include "support/temp_folder.h"

// What the benchmarks share. It replaces operator new, so a program includes it from its one source file.
//
//   void Frame(benchmark::State& state) {
//     bench::App app;
//     bench::Compare(state, [&] { app.engine.Step(); }, [&] { PlainLoop(); }, {.target = 3});
//   }
//   BENCHMARK(Frame);
//   BENCHMARK_MAIN();
namespace bench {

/// Calls of operator new so far, on this thread.
inline thread_local size_t allocationCount = 0;

template <class Work>
size_t AllocationsOf(Work&& work) {
  const size_t before = allocationCount;
  work();
  return allocationCount - before;
}

template <class Work>
double SecondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Comparison {
  /// The largest ratio that is good enough; 0 for a figure without a target.
  double target = 0;

  /// How many times one run does the thing that is measured.
  double operations = 1;
};

inline void Report(benchmark::State& state, double seconds, double baselineSeconds, Comparison comparison = {}) {
  const double ratio = seconds / baselineSeconds;
  state.counters["ns"] = seconds * 1e9 / comparison.operations;
  state.counters["baseline_ns"] = baselineSeconds * 1e9 / comparison.operations;
  state.counters["ratio"] = ratio;
  if (comparison.target > 0) {
    state.SetLabel(
        fmt::format("{} the target of {}", ratio <= comparison.target ? "meets" : "MISSES", comparison.target));
  }
}

/// Runs `subject` and `baseline` turn about, and reports the best time of each for one operation, their ratio, and the
/// allocations of a run of `subject`. The best time is the one that other programs disturbed least; so that it can be
/// read off the clock, a run should take some microseconds at least.
template <class Subject, class Baseline>
void Compare(benchmark::State& state, Subject&& subject, Baseline&& baseline, Comparison comparison = {}) {
  subject();
  baseline();
  double best = std::numeric_limits<double>::infinity();
  double bestBaseline = best;
  size_t allocations = 0;
  for (auto _ : state) {
    allocations += AllocationsOf([&] { best = std::min(best, SecondsOf(subject)); });
    bestBaseline = std::min(bestBaseline, SecondsOf(baseline));
  }
  Report(state, best, bestBaseline, comparison);
  state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

/// A quiet Engine with fixed-step frames and folders of its own.
struct App {
  App() { kiln::Log::SetEchoed(false); }

  test::TempFolder folder;
  kiln::Engine engine{{.shippedData = folder / "shipped",
                       .persistentData = folder / "persistent",
                       .temporaryCache = folder / "cache",
                       .resourceFolders = {kiln::ShareFolder() + "/resources"},
                       .isFixedStep = true}};
};

}  // namespace bench

[[gnu::noinline]] void* operator new(size_t size) {
  ++bench::allocationCount;
  if (void* memory = std::malloc(std::max<size_t>(size, 1))) return memory;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept { std::free(memory); }
