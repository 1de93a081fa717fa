/*
 * Starts programs as child processes, measures their wall time and peak memory, and reports a
 * subject against its baseline. Spawn yields one Run; SideBySideRuns gathers pairs of them and
 * reduces them to medians in a SideBySide; RegisterSideBySide turns that into benchmarks. The
 * measuring is over before the registered benchmarks run: they only hand on finished figures,
 * which they hold as copies.
 */
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "kiln/system/error.h"
#include "kiln/system/files.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

// What the benchmarks that start programs share: a run of one, its wall time and peak memory, and medians.
namespace bench {

constexpr std::chrono::seconds kLongestRun{300};

// An exit code of -1 means the program did not end by itself, for instance because a signal killed
// it.
struct Run {
  int exitCode = -1;
  double seconds = 0;
  double peakBytes = 0;
  std::string out;
};

/// Runs a program, found on the PATH unless its name has a slash, to its end with its output in a file, and takes its
/// wall time and peak resident memory.
inline Run Spawn(std::vector<std::string> words, const kiln::Path& output, const std::optional<std::string>& display) {
  // The child gets a copy of this process's environment in which DISPLAY is replaced, or absent if
  // `display` is empty, and the process's own stays as it was.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (!std::string_view(*variable).starts_with("DISPLAY=")) variables.emplace_back(*variable);
  }
  if (display) variables.push_back("DISPLAY=" + *display);
  // These point into the strings of `words` and `variables`, so neither vector may change until
  // the child has started. `words` must name at least the program.
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  for (std::string& variable : variables) envp.push_back(variable.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  // Returns the error number itself instead of setting errno. The file actions are destroyed
  // before the check, so they are freed on failure too.
  const int failure = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failure != 0) throw kiln::Error("{} does not start", words[0]);
  int status = 0;
  rusage usage{};
  // A program that hangs is a fault of the run, not a figure.
  const auto deadline = start + kLongestRun;
  // WNOHANG makes wait4 return 0 while the child still runs, which lets the loop watch the
  // deadline.
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Collects the killed child, which would otherwise remain as a zombie.
      wait4(child, &status, 0, &usage);
      throw kiln::Error("{} ran for longer than {} s", words[0], kLongestRun.count());
    }
    // Polling adds up to about a millisecond to the measured time, which matters only for very
    // short runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Linux gives ru_maxrss in units of 1024 bytes: 51,200 becomes 52,428,800 bytes.
  run.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
  run.out = kiln::TryReadFile(output).value_or("");
  return run;
}

// Sorts its own copy. The values must not be empty; for an even count it takes the upper of the
// middle two, so 1, 2, 3, 4 gives 3.
inline double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

/// A program's figures and its baseline's, each the median of runs that took turns.
struct SideBySide {
  double seconds = 0, baselineSeconds = 0;
  double peakBytes = 0, baselinePeakBytes = 0;
  std::string failure;  ///< Why there are no figures.
};

// The four lists grow together, one entry in each for every pair of runs.
class SideBySideRuns {
 public:
  void Add(const Run& subject, const Run& baseline) {
    Add(subject.seconds, subject.peakBytes, baseline.seconds, baseline.peakBytes);
  }

  void Add(double seconds, double peakBytes, double baselineSeconds, double baselinePeakBytes) {
    seconds_.push_back(seconds);
    peaks_.push_back(peakBytes);
    baselineSeconds_.push_back(baselineSeconds);
    baselinePeaks_.push_back(baselinePeakBytes);
  }

  SideBySide Medians() const {
    // In the order of SideBySide's fields, which is not that of Add's parameters. Each median is
    // taken alone, so a time and a peak may come from different runs.
    return {Median(seconds_), Median(baselineSeconds_), Median(peaks_), Median(baselinePeaks_)};
  }

 private:
  std::vector<double> seconds_, peaks_, baselineSeconds_, baselinePeaks_;
};

/// The largest ratios to the baseline that are good enough.
struct Targets {
  // A ratio equal to the target still meets it: 1.2 allows a fifth more than the baseline.
  double time = 0;
  double memory = 0;
};

/// Registers two benchmarks, "<name>/time" and "<name>/peak_memory", that report the figures as ratios to the
/// baseline's, `label` before each.
inline void RegisterSideBySide(const std::string& name, const SideBySide& figures, Targets targets,
                               const std::string& label = {}) {
  // Takes the label by value, as the benchmarks run after this function has returned.
  const auto verdict = [label](double ratio, double target) {
    return fmt::format("{}{} the target of {}", label.empty() ? "" : label + ": ", ratio <= target ? "meets" : "MISSES",
                       target);
  };
  benchmark::RegisterBenchmark((name + "/time").c_str(),
                               [=](benchmark::State& state) {
                                 // Nothing is run here: the single iteration reports the time
                                 // measured earlier.
                                 for (auto _ : state) state.SetIterationTime(figures.seconds);
                                 // Leaves before the ratios, which would divide by zero where a
                                 // failure left the figures at their defaults.
                                 if (!figures.failure.empty()) return state.SkipWithError(figures.failure.c_str());
                                 state.counters["seconds"] = figures.seconds;
                                 state.counters["baseline_seconds"] = figures.baselineSeconds;
                                 state.counters["ratio"] = figures.seconds / figures.baselineSeconds;
                                 state.SetLabel(verdict(figures.seconds / figures.baselineSeconds, targets.time));
                               })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((name + "/peak_memory").c_str(),
                               [=](benchmark::State& state) {
                                 // The time is reported here as well; the memory appears in the
                                 // counters.
                                 for (auto _ : state) state.SetIterationTime(figures.seconds);
                                 if (!figures.failure.empty()) return state.SkipWithError(figures.failure.c_str());
                                 const auto bytes = [](double value) {
                                   return benchmark::Counter(value, benchmark::Counter::kDefaults,
                                                             benchmark::Counter::kIs1024);
                                 };
                                 state.counters["peak"] = bytes(figures.peakBytes);
                                 state.counters["baseline_peak"] = bytes(figures.baselinePeakBytes);
                                 state.counters["ratio"] = figures.peakBytes / figures.baselinePeakBytes;
                                 state.SetLabel(verdict(figures.peakBytes / figures.baselinePeakBytes, targets.memory));
                               })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
