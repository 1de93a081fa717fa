// From the player's launch to the catalogue's first frame, on a second start, when the sample's packs are installed,
// against a bare SDL program that opens the same kind of window and context and presents one cleared frame. Each side
// is a process of its own; they are started turn about, and the medians of their wall time and peak resident memory
// are compared. A run of the player ends with the frame in which the catalogue comes up, so its time and memory take in
// its start, that frame and its exit, as the bare side's do.
#include <optional>

#include "kiln/object/engine.h"
#include "launch.h"
#include "measure.h"
#include "support/virtual_display.h"

namespace {

using namespace kiln;
using bench::Run;
using bench::Spawn;

constexpr int kRuns = 15;
constexpr double kMostTime = 2;
constexpr double kMostMemory = 1.5;

/// What the catalogue prints as it comes up, in the frame that first shows it.
constexpr char kCatalogueUp[] = "LUA: the catalogue is up";

/// More frames than this before the catalogue is up is a fault of the run, not a figure.
constexpr int kMostFramesToCatalogue = 120;

/// Enough frames for a first start to install the packs.
constexpr int kFramesOfAFirstStart = 120;

/// Launches of the player and of the bare window, headless or in the window of `display`.
class Launches {
 public:
  explicit Launches(std::optional<std::string> display) : display_(std::move(display)) {}

  bench::SideBySide Measure() {
    try {
      const Run first = Player(kFramesOfAFirstStart);
      if (first.exitCode != 0 || !std::filesystem::exists(folder_ / "data/persistent/AssetBundle/mainapp")) {
        throw Error("the first start of the player did not install the main app's pack");
      }
      const int frames = FramesToCatalogue();
      bench::SideBySideRuns runs;
      for (int i = 0; i < kRuns; ++i) {
        const Run player = Player(frames);
        if (player.exitCode != 0 || player.out.find(kCatalogueUp) == std::string::npos) {
          throw Error("a start of the player did not bring the catalogue up in {} frames", frames);
        }
        const Run bare = Bare();
        if (bare.exitCode != 0) throw Error("the bare window failed");
        runs.Add(player, bare);
      }
      return runs.Medians();
    } catch (const std::exception& failure) {
      return {.failure = failure.what()};
    }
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const bench::SideBySide headless = Launches(std::nullopt).Measure();
  // In a window on the display there is, or else on an X server of its own.
  std::optional<test::VirtualDisplay> ownDisplay;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) ownDisplay.emplace();
  bench::SideBySide windowed;
  if (ownDisplay && !ownDisplay->IsUp()) {
    windowed.failure = "there is no display, and no Xvfb to make one";
  } else {
    windowed = Launches(ownDisplay ? ownDisplay->Name() : std::string(display)).Measure();
  }

  bench::RegisterSideBySide("LaunchToCatalogue/headless", headless, {kMostTime, kMostMemory});
  bench::RegisterSideBySide("LaunchToCatalogue/windowed", windowed, {kMostTime, kMostMemory});
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
