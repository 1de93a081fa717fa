#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kiln {

/// The places in a frame where a module of the engine has work, in their order.
enum class Phase {
  kMessages,   ///< After posted work: what the platform has sent.
  kInput,      ///< Input and UI events.
  kPhysics,    ///< In each fixed step, after the components' fixed updates.
  kTweens,     ///< After updates and routines.
  kAnimation,  ///< Before late updates.
  kLayout,     ///< After late updates.
  kCameras,
  kImmediateUi,
  kPresent,  ///< After end-of-frame routines and destruction.
};

/// Runs `step` in that phase of every frame from now on. A service calls this from its constructor, so a module that
/// nobody uses is never in the frame.
void AddFrameStep(Phase phase, std::function<void()> step);

/// Also a service, for those who need to know.
struct EngineOptions {
  std::string shippedData;
  std::string persistentData;
  std::string temporaryCache;

  /// Where built-in resources are; a later folder hides an earlier one.
  std::vector<std::string> resourceFolders;

  /// Whether every frame is kFixedFrame long, in game time and in real time.
  bool isFixedStep = false;

#ifdef NDEBUG
  bool isDebugBuild = false;
#else
  bool isDebugBuild = true;
#endif
};

/// share/plumwick, beside the folder of the running program.
std::string ShareFolder();

/// One run of the app. There is one at a time; when it ends it quits, destroys every object and then every service, and
/// another can start afresh.
class Engine {
 public:
  static constexpr double kFixedFrame = 1.0 / 60;

  explicit Engine(EngineOptions options);
  Engine(const Engine&) = delete;
  ~Engine();

  /// Runs one frame.
  void Step();

  /// Runs one frame that is `seconds` long, whatever the clock on the wall says.
  void Step(double seconds);

 private:
  void RunFrame();
};

}  // namespace kiln
