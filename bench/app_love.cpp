// The same work done by the player and by LÖVE (Debian's `love`), in windows of 1280 x 720 on one Xvfb server: an empty
// app started to its first frame, a scene of twenty pictures and a line of text started to its first frame, and 5,000
// sprites moved from Lua every frame. Each side's apps are ours, in bench/love_apps/: <work>/plumwick is packed as the
// main app, with common/plumwick under it; <work>/love is a LÖVE game folder, with common/love in it. The pictures are
// made by the benchmark. The two sides run turn about; a start is timed from the process's start to its exit, memory is
// its peak resident memory (`wait4`), and a sprite run prints the median of its own frames. Every figure is the median
// of its runs, and is reported as a ratio to LÖVE's.
#include <optional>
#include <regex>

#include "kiln/graphics/textures/pixels.h"
#include "kiln/object/engine.h"
#include "launch.h"
#include "measure.h"
#include "support/virtual_display.h"

namespace {

using namespace kiln;
using bench::Run;
using bench::Spawn;

constexpr int kStartRuns = 11;
constexpr int kSpriteRuns = 5;
constexpr int kPictures = 20;
constexpr int kPictureWidth = 1200, kPictureHeight = 680;
constexpr int kSpriteSide = 32;

/// What each app prints in the frame that first shows its scene.
constexpr char kSceneUp[] = "the scene is up";
constexpr int kMostFramesToScene = 60;
/// Enough frames for a first start to install the main app's pack.
constexpr int kFramesOfAFirstStart = 30;

const std::regex kMedianFrame("median frame ([0-9.]+)");

struct Work {
  const char* name;
  const char* what;
  double mostTime;  ///< The largest ratio to LÖVE's time that is good enough.
  bool isStart;     ///< A start to the first frame, timed from outside; else frames that the app times itself.
};

constexpr Work kWorks[] = {
    {"empty", "start to the first frame of an empty app, then quit", 1.0, true},
    {"pictures", "start to the first frame of 20 pictures of 1200 x 680 and a line of text", 0.5, true},
    {"sprites", "5,000 sprites moved from Lua, median frame", 1.0, false},
};

constexpr double kMostMemory = 1.0;

/// A picture with the detail of a photograph, which compresses as poorly as one: gradients under noise.
Pixels PictureNumber(int number) {
  Pixels pixels(kPictureWidth, kPictureHeight);
  uint32_t noise = 2166136261u * static_cast<uint32_t>(number + 1);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const auto channel = [&](int base, int shift) {
        return static_cast<uint8_t>(std::clamp(base + static_cast<int>((noise >> shift) & 31) - 16, 0, 255));
      };
      pixels.At(x, y) = {channel(x * 255 / kPictureWidth, 3), channel(y * 255 / kPictureHeight, 11),
                         channel((number * 12) % 256, 19), 255};
    }
  }
  return pixels;
}

class Comparison {
 public:
  explicit Comparison(std::string display) : display_(std::move(display)) {}

  bench::SideBySide Measure(const Work& work) {
    try {
      Prepare(work);
      return work.isStart ? MeasureStarts(work) : MeasureFrames(work);
    } catch (const std::exception& failure) {
      return {.failure = failure.what()};
    }
  }

 private:
  static std::string Program(const char* name) { return ShareFolder() + "/../../bin/" + name; }
  static Path Apps() { return LOVE_APPS; }

  Path Folder(const Work& work, const char* side) const { return folder_ / work.name / side; }

  /// Both sides' apps, with their pictures, and the player's packed and installed.
  void Prepare(const Work& work) {
    const Path project = Folder(work, "project"), game = Folder(work, "love");
    std::filesystem::create_directories(project);
    std::filesystem::create_directories(game);
    for (const Path& source : {Apps() / "common/plumwick", Apps() / work.name / "plumwick"}) {
      std::filesystem::copy(source, project, std::filesystem::copy_options::recursive);
    }
    for (const Path& source : {Apps() / "common/love", Apps() / work.name / "love"}) {
      std::filesystem::copy(source, game, std::filesystem::copy_options::recursive);
    }
    const auto place = [&](const std::string& name, const std::string& png) {
      ReplaceFile(project / "Assets/MainApp/Art" / name, png);
      ReplaceFile(game / name, png);
    };
    std::filesystem::create_directories(project / "Assets/MainApp/Art");
    if (std::string_view(work.name) == "pictures") {
      for (int i = 1; i <= kPictures; ++i) place(fmt::format("picture{:02}.png", i), PictureNumber(i).EncodePng());
    }
    if (std::string_view(work.name) == "sprites") {
      place("sprite.png", Pixels(kSpriteSide, kSpriteSide, {255, 255, 255, 255}).EncodePng());
      // A pixel a unit, as the sprites' camera counts, so that each covers as many pixels as LÖVE's.
      ReplaceFile(project / "Assets/MainApp/Art/sprite.png.meta", R"({"pixelsPerUnit": 1})");
    }
    const Run pack = Spawn({Program("plumwick-pack"), "--name", "mainapp", "--version", "1", "--project",
                            project.string(), "--out", (Folder(work, "content") / "AssetBundle/mainapp").string()},
                           folder_ / "out", std::nullopt);
    if (pack.exitCode != 0) throw Error("the pack of {} was not made: {}", work.name, pack.out);
    Player(work, kFramesOfAFirstStart);
  }

  Run Player(const Work& work, std::optional<int> frames) {
    std::vector<std::string> words = {Program("plumwick"),
                                      "--content",
                                      Folder(work, "content").string(),
                                      "--data",
                                      Folder(work, "data").string(),
                                      "--size",
                                      "1280x720"};
    if (frames) words.insert(words.end(), {"--fixed-step", "--frames", std::to_string(*frames)});
    return Spawn(words, folder_ / "out", display_);
  }

  Run Love(const Work& work) { return Spawn({"love", Folder(work, "love").string()}, folder_ / "out", display_); }

  /// The frame in which the player first shows the scene: each frame is a fixed step, so it is the same in every run.
  int FramesToScene(const Work& work) {
    for (int frames = 1; frames <= kMostFramesToScene; ++frames) {
      if (Player(work, frames).out.find(kSceneUp) != std::string::npos) return frames;
    }
    throw Error("{}: the scene did not come up in {} frames", work.name, kMostFramesToScene);
  }

  static void Check(const Run& run, const char* side, const char* expected) {
    if (run.exitCode != 0 || run.out.find(expected) == std::string::npos) {
      throw Error("a run of {} did not print \"{}\": {}", side, expected, run.out);
    }
  }

  bench::SideBySide MeasureStarts(const Work& work) {
    const int frames = FramesToScene(work);
    bench::SideBySideRuns runs;
    for (int i = 0; i < kStartRuns; ++i) {
      const Run player = Player(work, frames);
      Check(player, "the player", kSceneUp);
      const Run love = Love(work);
      Check(love, "LÖVE", kSceneUp);
      runs.Add(player, love);
    }
    return runs.Medians();
  }

  static double MedianFrameOf(const Run& run, const char* side) {
    std::smatch match;
    if (run.exitCode != 0 || !std::regex_search(run.out, match, kMedianFrame)) {
      throw Error("a run of {} did not print its median frame: {}", side, run.out);
    }
    return std::stod(match[1]);
  }

  bench::SideBySide MeasureFrames(const Work& work) {
    bench::SideBySideRuns runs;
    for (int i = 0; i < kSpriteRuns; ++i) {
      const Run player = Player(work, std::nullopt);
      const Run love = Love(work);
      runs.Add(MedianFrameOf(player, "the player"), player.peakBytes, MedianFrameOf(love, "LÖVE"), love.peakBytes);
    }
    return runs.Medians();
  }

  std::string display_;
  test::TempFolder folder_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  test::VirtualDisplay display("1280x720x24");
  for (const Work& work : kWorks) {
    bench::SideBySide figures;
    if (!display.IsUp()) {
      figures.failure = "there is no Xvfb";
    } else if (std::system("command -v love >/dev/null") != 0) {
      figures.failure = "there is no love";
    } else {
      figures = Comparison(display.Name()).Measure(work);
    }
    // The baseline is LÖVE's.
    bench::RegisterSideBySide(fmt::format("AgainstLove/{}", work.name), figures, {work.mostTime, kMostMemory},
                              work.what);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
