// Starts and quits the sample's shipped sub-games 200 times in one run of the app, and compares what the process holds
// after the 200th quit with what it held after the 10th. Growth past 5% is a leak.
#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <functional>

#include "app/player.h"
#include "host/games/game_common_manager.h"
#include "host/lua/lua_manager_main.h"
#include "kiln/assets/scenes.h"
#include "kiln/graphics/gl/context.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/scene.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/system_info.h"
#include "kiln/system/text.h"
#include "measure.h"

namespace {

using namespace kiln;
using namespace plumwick;
namespace fs = std::filesystem;

/// The sub-games that the soak starts in turn. One whose pack the sample does not ship is left out, and said so.
constexpr const char* kGames[] = {"paint", "jelly"};

constexpr int kEarly = 10;
constexpr int kLate = 200;

/// What the process holds moves by some per cent from one quit to the next (what the last game left to its threads,
/// the allocator's caches), with no trend; each figure is the median of this many quits, from the 10th on and up to
/// the 200th.
constexpr int kQuitsMeasured = 9;
constexpr double kMostGrowth = 1.05;

/// Frames on a scene before the soak moves on, so that its scripts have started and their first calls have run.
constexpr int kFramesOnAScene = 30;

/// A scene that takes longer than this to come is a failure of the run, not a figure.
constexpr int kMostFramesToLoad = 600;

/// Small, so that drawing on the processor keeps the soak short.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 360;

constexpr const char* kMainScene = GameCommonManager::kMainScene;

/// What the process holds at one moment.
struct Footprint {
  double residentBytes = 0;
  double heapBytes = 0;
  double objects = 0;
  double textures = 0;
  double openFiles = 0;
};

struct Quantity {
  const char* name;
  double Footprint::*member;
  benchmark::Counter::OneK unit = benchmark::Counter::kIs1000;
};

constexpr Quantity kQuantities[] = {
    {"resident_memory", &Footprint::residentBytes, benchmark::Counter::kIs1024},
    {"heap", &Footprint::heapBytes, benchmark::Counter::kIs1024},
    {"objects", &Footprint::objects},
    {"gpu_textures", &Footprint::textures},
    {"open_files", &Footprint::openFiles},
};

double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double OpenFiles() {
  const auto entries = fs::directory_iterator("/proc/self/fd");
  // Less the one that lists them.
  return static_cast<double>(std::distance(fs::begin(entries), fs::end(entries)) - 1);
}

/// Taken on the catalogue, after a full collection in each Lua host: garbage that a collection would free is no leak.
Footprint Measure() {
  LuaEnvironment::CollectAllGarbage();
  const gl::Context* context = gl::Context::Find();
  return {.residentBytes = ResidentBytes(),
          .heapBytes = static_cast<double>(Device::AllocatedBytes()),
          .objects = static_cast<double>(Entity::CountAlive()),
          .textures = context ? context->Alive(gl::GpuKind::kTexture) : 0.0,
          .openFiles = OpenFiles()};
}

double Median(const std::vector<Footprint>& footprints, double Footprint::*member) {
  std::vector<double> values;
  for (const Footprint& footprint : footprints) values.push_back(footprint.*member);
  std::ranges::nth_element(values, values.begin() + values.size() / 2);
  return values[values.size() / 2];
}

struct Soak {
  std::vector<Footprint> early, late;
  std::vector<std::string> games;
  std::vector<std::string> errors;
  std::string failure;
};

/// The app in this process, headless, on the sample's shipped data and a data folder of its own.
class App {
 public:
  App() {
    Log::SetEchoed(false);
    Log::OnEntry().Add(Owner(), [this](const LogEntry& entry) {
      if (entry.type == LogType::kError || entry.type == LogType::kException) errors.push_back(entry.message);
    });
    Scenes::OnLoaded().Add(Owner(),
                           [this](const std::shared_ptr<Scene>& scene, LoadSceneMode) { lastLoaded = scene->Name(); });
    Screen::SetSize(kScreenWidth, kScreenHeight);
    StartApp();
  }

  /// Steps frames until `isDone`, and throws when that takes too long.
  void StepUntil(const char* what, const std::function<bool()>& isDone) {
    for (int frame = 0; !isDone(); ++frame) {
      if (frame == kMostFramesToLoad) throw Error("{} did not happen in {} frames", what, kMostFramesToLoad);
      engine.Step();
    }
  }

  void StepFrames(int count) {
    for (int frame = 0; frame < count; ++frame) engine.Step();
  }

  /// Starts the game as the catalogue does, and returns once its first scene has run for a while.
  void Play(const std::string& game) {
    lastLoaded.clear();
    LuaManagerMain::Instance()->SafeDoString(fmt::format("GameMain.Play({})", LuaEnvironment::Quote(game)), true);
    StepUntil("the game's first scene", [this] { return !lastLoaded.empty() && lastLoaded != kMainScene; });
    StepFrames(kFramesOnAScene);
  }

  /// Leaves the game as its back button does, and returns once the catalogue has run for a while.
  void Quit() {
    lastLoaded.clear();
    GameCommonManager::Instance()->QuitGame();
    StepUntil("the return to the catalogue", [this] { return lastLoaded == kMainScene; });
    StepFrames(kFramesOnAScene);
  }

  // Before the Engine, whose end may still log and so reach them.
  std::string lastLoaded;
  std::vector<std::string> errors;

  test::TempFolder folder;
  Engine engine{{.shippedData = ShareFolder() + "/sample",
                 .persistentData = folder / "persistent",
                 .temporaryCache = folder / "cache",
                 .resourceFolders = {ShareFolder() + "/resources"},
                 .isFixedStep = true}};
};

Soak RunSoak() {
  Soak soak;
  for (const char* game : kGames) {
    if (fs::exists(fs::path(ShareFolder()) / "sample/AssetBundle" / game)) {
      soak.games.emplace_back(game);
    } else {
      fmt::print("The sample ships no \"{}\": it is left out of the soak.\n", game);
    }
  }
  try {
    if (soak.games.empty()) throw Error("the sample ships none of the games");
    App app;
    app.StepUntil("the catalogue", [&] { return app.lastLoaded == kMainScene; });
    app.StepFrames(kFramesOnAScene);
    for (int round = 1; round <= kLate; ++round) {
      app.Play(soak.games[(round - 1) % soak.games.size()]);
      app.Quit();
      if (round >= kEarly && round < kEarly + kQuitsMeasured) soak.early.push_back(Measure());
      if (round > kLate - kQuitsMeasured) soak.late.push_back(Measure());
    }
    soak.errors = app.errors;
  } catch (const std::exception& failure) {
    soak.failure = failure.what();
  }
  for (const std::string& error : soak.errors) fmt::print("Logged in the soak: {}\n", error);
  return soak;
}

void Report(benchmark::State& state, const Soak& soak, const Quantity& quantity) {
  for (auto _ : state) {
  }
  if (!soak.failure.empty()) return state.SkipWithError(soak.failure.c_str());
  const double early = Median(soak.early, quantity.member);
  const double late = Median(soak.late, quantity.member);
  // Nothing at all both times is no growth.
  const double ratio = early > 0 ? late / early : (late > 0 ? std::numeric_limits<double>::infinity() : 1);
  state.counters["after_10"] = benchmark::Counter(early, benchmark::Counter::kDefaults, quantity.unit);
  state.counters["after_200"] = benchmark::Counter(late, benchmark::Counter::kDefaults, quantity.unit);
  state.counters["ratio"] = ratio;
  state.counters["errors_logged"] = static_cast<double>(soak.errors.size());
  state.SetLabel(fmt::format("{} the target of {} ({})", ratio <= kMostGrowth ? "meets" : "MISSES", kMostGrowth,
                             Join(soak.games, ", ")));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Soak soak = RunSoak();
  for (const Quantity& quantity : kQuantities) {
    benchmark::RegisterBenchmark(fmt::format("SubGameSoak/{}", quantity.name).c_str(), [&soak, &quantity](
                                                                                           benchmark::State& state) {
      Report(state, soak, quantity);
    })->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
