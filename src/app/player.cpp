#include "app/player.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/floors.h"
#include "bridge/actions.h"
#include "bridge/desktop_side.h"
#include "core/settings/setting_reader.h"
#include "host/app/zn_application.h"
#include "host/launch/game_launch.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input_replay.h"
#include "kiln/native/native.h"
#include "kiln/net/transfer.h"
#include "kiln/object/engine.h"
#include "kiln/object/instantiate.h"
#include "kiln/reflect/json.h"
#include "kiln/script/script_watch.h"
#include "kiln/system/application.h"
#include "kiln/system/random.h"

namespace plumwick {

using namespace kiln;

namespace {

/// Lays a JSON object over the settings asset by its field names. A key that names no field is a mistake.
void ApplySettings(const Path& file) try {
  const JsonReader strict(
      [](const Json&, const Type&) -> Value { throw Error("a settings file names no assets or objects"); });
  strict.ReadMembers(ParseJson(ReadFile(file)), Instance{&ClassOf<SettingAsset>(), &Settings()});
  Settings().Check();
} catch (const Error& mistake) {
  throw Error("{}: {}", file.string(), mistake.what());
}

/// Feeds its touches to the app, and its messages to the app's object as the Android side sends them.
void StartInput(const Path& file) try {
  InputReplay::Parse(ReadFile(file)).Start([](const std::string& message, const std::string& text) {
    Native::DeliverMessage(kAppObjectName, message, text);
  });
} catch (const Error& mistake) {
  throw Error("{}: {}", file.string(), mistake.what());
}

/// The built-in template that the launch scene shows.
constexpr char kLaunchScreen[] = "LaunchScreen";

/// Keeps a frame rate on the wall's clock. Frames of a fixed step never wait.
class Pacer {
 public:
  void Wait() {
    const int rate = Application::TargetFrameRate();
    if (rate <= 0) return;
    next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = std::chrono::steady_clock::now();
    if (next_ < now) next_ = now;
    std::this_thread::sleep_until(next_);
  }

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

/// The exit code of a player that cannot run on its data folder.
constexpr int kCannotRun = 1;

/// Held while a player runs on a data folder, so that a second one on it stops rather than undo the first one's
/// downloads. The system lets go of it when the process ends, however it ends.
class DataFolderLock {
 public:
  /// Gives the reason, for the player to stop, when the folder is in use or cannot be written.
  std::optional<std::string> Take(const Path& persistent) {
    const Path file = persistent / ".lock";
    descriptor_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor_ < 0) return fmt::format("cannot write to the data folder {}: {}", persistent.string(), Reason());
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
      return errno == EWOULDBLOCK ? fmt::format("another player is running on the data folder {}", persistent.string())
                                  : fmt::format("cannot lock the data folder {}: {}", persistent.string(), Reason());
    }
    // A folder that takes no new file would lose every download, preference and hot fix of the run.
    const Path probe = persistent / ".writable";
    const int written = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (written < 0) return fmt::format("cannot write to the data folder {}: {}", persistent.string(), Reason());
    ::close(written);
    ::unlink(probe.c_str());
    return std::nullopt;
  }

  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  ~DataFolderLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

 private:
  static std::string Reason() { return std::strerror(errno); }

  int descriptor_ = -1;
};

}  // namespace

void StartApp() {
  JoinFloors();
  SetRateFloor({.bytesPerSecond = Settings().TransferRateFloor, .seconds = Settings().TransferRateWindow});
  const Ref<SceneObject> launch = SceneObject::Create("GameLaunch");
  launch->AddComponent<ZNApplication>();
  launch->AddComponent<GameLaunch>();
  // The launch scene's screen, shown while the packs are installed and loaded; the main app's scene replaces it.
  Instantiate(*Resources::Load<SceneObject>(kLaunchScreen));
}

int RunPlayer(const PlayerOptions& options) {
  std::filesystem::create_directories(options.persistent);
  DataFolderLock lock;
  if (const std::optional<std::string> reason = lock.Take(options.persistent)) {
    fmt::print(stderr, "plumwick: {}\n", *reason);
    return kCannotRun;
  }
  Engine engine({.shippedData = options.content,
                 .persistentData = options.persistent,
                 .temporaryCache = options.cache,
                 .resourceFolders = {ShareFolder() + "/resources"},
                 .isFixedStep = options.isFixedStep});
  std::filesystem::create_directories(options.cache);

  // Before any window, whose library would otherwise take the signals for itself.
  Application::QuitOnSignals();
  ScriptWatch::WatchFrames();
  if (options.seed) Random::Seed(*options.seed);
  if (options.settings) ApplySettings(*options.settings);
  Screen::SetSize(options.width, options.height);
  // After the size, which would undo the device's safe area.
  if (options.device) DesktopSide::Get().Load(*options.device);
  if (options.input) StartInput(*options.input);
  if (!options.isHeadless) Screen::OpenWindow("Plumwick");

  StartApp();

  Pacer pacer;
  std::optional<int> exitCode;
  for (int frame = 0; !exitCode && (!options.frames || frame < *options.frames); ++frame) {
    engine.Step();
    exitCode = Application::RequestedExitCode();
    if (!options.isFixedStep) pacer.Wait();
  }
  if (options.screenshot) Screen::SaveScreenshot(options.screenshot->string());
  return exitCode.value_or(0);
}

}  // namespace plumwick
