// From the player's launch to the catalogue's first frame, on a second start, when the sample's packs are installed,
// against a bare SDL program that opens the same kind of window and context and presents one cleared frame. Each side
// is a process of its own; they are started turn about, and the medians of their wall time and peak resident memory
// are compared. A run of the player ends with the frame in which the catalogue comes up, so its time and memory take in
// its start, that frame and its exit, as the bare side's do.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "kiln/object/engine.h"
#include "kiln/system/error.h"
#include "kiln/system/files.h"
#include "measure.h"
#include "support/virtual_display.h"

extern char** environ;

namespace {

using namespace kiln;

constexpr int kRuns = 15;
constexpr double kMostTime = 2;
constexpr double kMostMemory = 1.5;

/// What the catalogue prints as it comes up, in the frame that first shows it.
constexpr char kCatalogueUp[] = "LUA: the catalogue is up";

/// More frames than this before the catalogue is up is a fault of the run, not a figure.
constexpr int kMostFramesToCatalogue = 120;

/// Enough frames for a first start to install the packs.
constexpr int kFramesOfAFirstStart = 120;

struct Run {
  int exitCode = -1;
  double seconds = 0;
  double peakBytes = 0;
  std::string out;
};

/// Runs a program to its end with its output in a file, and takes its wall time and peak resident memory.
Run Spawn(std::vector<std::string> words, const Path& output, const std::optional<std::string>& display) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (!std::string_view(*variable).starts_with("DISPLAY=")) variables.emplace_back(*variable);
  }
  if (display) variables.push_back("DISPLAY=" + *display);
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
  const int failure = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (failure != 0) throw Error("{} does not start", words[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
  run.out = TryReadFile(output).value_or("");
  return run;
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

struct Figures {
  double seconds = 0, baselineSeconds = 0;
  double peakBytes = 0, baselinePeakBytes = 0;
  int frames = 0;
  std::string failure;
};

/// Launches of the player and of the bare window, headless or in the window of `display`.
class Launches {
 public:
  explicit Launches(std::optional<std::string> display) : display_(std::move(display)) {}

  Figures Measure() {
    Figures figures;
    try {
      const Run first = Player(kFramesOfAFirstStart);
      if (first.exitCode != 0 || !std::filesystem::exists(folder_ / "data/persistent/AssetBundle/mainapp")) {
        throw Error("the first start of the player did not install the main app's pack");
      }
      figures.frames = FramesToCatalogue();
      std::vector<double> seconds, baselineSeconds, peaks, baselinePeaks;
      for (int i = 0; i < kRuns; ++i) {
        const Run player = Player(figures.frames);
        if (player.exitCode != 0 || player.out.find(kCatalogueUp) == std::string::npos) {
          throw Error("a start of the player did not bring the catalogue up in {} frames", figures.frames);
        }
        const Run bare = Bare();
        if (bare.exitCode != 0) throw Error("the bare window failed");
        seconds.push_back(player.seconds);
        peaks.push_back(player.peakBytes);
        baselineSeconds.push_back(bare.seconds);
        baselinePeaks.push_back(bare.peakBytes);
      }
      figures.seconds = Median(seconds);
      figures.baselineSeconds = Median(baselineSeconds);
      figures.peakBytes = Median(peaks);
      figures.baselinePeakBytes = Median(baselinePeaks);
    } catch (const std::exception& failure) {
      figures.failure = failure.what();
    }
    return figures;
  }

 private:
  static std::string Program(const char* name) { return ShareFolder() + "/../../bin/" + name; }

  Run Player(int frames) {
    std::vector<std::string> words = {Program("plumwick"), "--data",   (folder_ / "data").string(),
                                      "--fixed-step",      "--frames", std::to_string(frames)};
    if (!display_) words.emplace_back("--headless");
    return Spawn(words, folder_ / "out", display_);
  }

  Run Bare() {
    std::vector<std::string> words = {Program("bare_window")};
    if (!display_) words.emplace_back("--headless");
    return Spawn(words, folder_ / "out", display_);
  }

  /// The frame in which the catalogue comes up: each frame is a fixed step, so it is the same in every run.
  int FramesToCatalogue() {
    for (int frames = 1; frames <= kMostFramesToCatalogue; ++frames) {
      if (Player(frames).out.find(kCatalogueUp) != std::string::npos) return frames;
    }
    throw Error("the catalogue did not come up in {} frames", kMostFramesToCatalogue);
  }

  std::optional<std::string> display_;
  test::TempFolder folder_;
};

void ReportTime(benchmark::State& state, const Figures& figures) {
  for (auto _ : state) state.SetIterationTime(figures.seconds);
  if (!figures.failure.empty()) return state.SkipWithError(figures.failure.c_str());
  const double ratio = figures.seconds / figures.baselineSeconds;
  state.counters["seconds"] = figures.seconds;
  state.counters["baseline_seconds"] = figures.baselineSeconds;
  state.counters["ratio"] = ratio;
  state.counters["frames"] = figures.frames;
  state.SetLabel(fmt::format("{} the target of {}", ratio <= kMostTime ? "meets" : "MISSES", kMostTime));
}

void ReportMemory(benchmark::State& state, const Figures& figures) {
  for (auto _ : state) state.SetIterationTime(figures.seconds);
  if (!figures.failure.empty()) return state.SkipWithError(figures.failure.c_str());
  const auto bytes = [](double value) {
    return benchmark::Counter(value, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
  };
  const double ratio = figures.peakBytes / figures.baselinePeakBytes;
  state.counters["peak"] = bytes(figures.peakBytes);
  state.counters["baseline_peak"] = bytes(figures.baselinePeakBytes);
  state.counters["ratio"] = ratio;
  state.SetLabel(fmt::format("{} the target of {}", ratio <= kMostMemory ? "meets" : "MISSES", kMostMemory));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const Figures headless = Launches(std::nullopt).Measure();
  // In a window on the display there is, or else on an X server of its own.
  std::optional<test::VirtualDisplay> ownDisplay;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) ownDisplay.emplace();
  Figures windowed;
  if (ownDisplay && !ownDisplay->IsUp()) {
    windowed.failure = "there is no display, and no Xvfb to make one";
  } else {
    windowed = Launches(ownDisplay ? ownDisplay->Name() : std::string(display)).Measure();
  }

  const std::pair<const char*, const Figures*> modes[] = {{"headless", &headless}, {"windowed", &windowed}};
  for (const auto& [name, figures] : modes) {
    benchmark::RegisterBenchmark(fmt::format("LaunchToCatalogue/{}/time", name).c_str(),
                                 [figures = figures](benchmark::State& state) { ReportTime(state, *figures); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(fmt::format("LaunchToCatalogue/{}/peak_memory", name).c_str(),
                                 [figures = figures](benchmark::State& state) { ReportMemory(state, *figures); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
