#include "kiln/object/engine.h"

#include <malloc.h>

#include <deque>
#include <filesystem>

#include "kiln/object/world.h"
#include "kiln/routine/routine_scheduler.h"
#include "kiln/script/script_watch.h"
#include "kiln/system/application.h"
#include "kiln/system/clock.h"
#include "kiln/system/error.h"
#include "kiln/system/log.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/service.h"

namespace kiln {

using detail::Clock;
using detail::World;

namespace {

struct FrameSteps {
  void Run(Phase phase) {
    // By index, since a step may bring in another module.
    const auto& steps = byPhase[static_cast<int>(phase)];
    for (size_t i = 0; i < steps.size(); ++i) Guarded(steps[i]);
  }

  std::deque<std::function<void()>> byPhase[static_cast<int>(Phase::kPresent) + 1];
};

}  // namespace

void AddFrameStep(Phase phase, std::function<void()> step) {
  Service<FrameSteps>().byPhase[static_cast<int>(phase)].push_back(std::move(step));
}

std::string ShareFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "plumwick";
}

Engine::Engine(EngineOptions options) {
  if (FindService<World>()) throw Error("an Engine is running already");
  detail::ClaimMainThread();
  Log::SetEnabled(true);
  // Before any thread is made. Pictures are decoded on workers and freed on the main thread once they are sent, and the
  // graphics driver's threads make and free as much: the C library would give each thread an arena of its own and keep
  // what is freed into it, tens of megabytes at the peak of a start. With one arena that memory is used again at once.
  mallopt(M_ARENA_MAX, 1);

  // Made first so that they go last: every other service may count on them.
  Service<Clock>().followsRealTime = !options.isFixedStep;
  Service<EngineOptions>() = std::move(options);
  Service<FrameSteps>();
  Service<World>();
  Service<RoutineScheduler>();
}

Engine::~Engine() {
  detail::BeginQuitting();
  Service<World>().TellQuit();
  Application::OnQuitting().Raise();
  Service<World>().DestroyEverything();
  detail::DropPostedWork();
  detail::DestroyServices();
  detail::DropPostedWork();
}

void Engine::Step() {
  if (!Service<Clock>().followsRealTime) return Step(kFixedFrame);
  Service<Clock>().AdvanceByRealTime();
  RunFrame();
}

void Engine::Step(double seconds) {
  Service<Clock>().Advance(seconds);
  RunFrame();
}

void Engine::RunFrame() {
  using Moment = RoutineScheduler::Moment;
  World& world = Service<World>();
  RoutineScheduler& routines = Service<RoutineScheduler>();
  FrameSteps& steps = Service<FrameSteps>();

  ScriptWatch::BeginFrame();
  detail::RunPostedWork();
  steps.Run(Phase::kMessages);
  steps.Run(Phase::kInput);
  while (Service<Clock>().TakeFixedStep()) {
    world.RunFixedUpdates();
    steps.Run(Phase::kPhysics);
    routines.Resume(Moment::kFixedStep);
  }

  world.RunFirstFrames();
  world.RunUpdates();
  routines.MakeDueCalls();
  routines.Resume(Moment::kFrame);
  steps.Run(Phase::kTweens);
  steps.Run(Phase::kAnimation);
  world.RunFirstFrames();  // so that nothing made in this frame is drawn before its first-frame step
  world.RunLateUpdates();

  steps.Run(Phase::kLayout);
  steps.Run(Phase::kCameras);
  steps.Run(Phase::kImmediateUi);
  routines.Resume(Moment::kEndOfFrame);
  world.DestroyDoomed();
  steps.Run(Phase::kPresent);
  world.Reclaim();
}

}  // namespace kiln
