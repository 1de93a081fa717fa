#include "kiln/system/application.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <csignal>

#include "kiln/object/engine.h"
#include "kiln/object/world.h"
#include "kiln/reflect/class.h"
#include "kiln/script/script_watch.h"

namespace kiln {
namespace {

struct LifeCycle {
  int targetFrameRate = 0;
  bool isPaused = false;
  bool isFocused = true;
  std::optional<int> exitCode;
  bool isQuitting = false;
  Event<bool> onPauseChanged;
  Event<> onQuitting;
};

LifeCycle& State() { return Service<LifeCycle>(); }

/// Set by a signal's handler; the frame loop reads it.
volatile std::sig_atomic_t isSignalled = 0;

pthread_t mainThread;

/// A signal this soon after the first is the same request sent again, as timeout sends it to the process and then to
/// its group.
constexpr int64_t kSameRequestNanoseconds = 250'000'000;
int64_t firstSignalAt = 0;

/// clock_gettime may be called in a signal's handler.
int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

/// The first signal stops the script that runs, if one does, and asks for the end of the frame; a later one, as when
/// that end never comes, ends the process at once, as the signal would have.
void OnSignal(int signal) {
  if (!pthread_equal(pthread_self(), mainThread)) {
    pthread_kill(mainThread, signal);  // only the main thread's handler may reach the script that runs there
    return;
  }
  const int64_t now = MonotonicNanoseconds();
  if (isSignalled) {
    if (now - firstSignalAt < kSameRequestNanoseconds) return;
    std::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  isSignalled = 1;
  firstSignalAt = now;
  ScriptWatch::StopRunningScript();
}

void Describe(Namespace& c) {
  c.StaticProperty("shippedDataPath", &Application::ShippedDataPath)
      .StaticProperty("persistentDataPath", &Application::PersistentDataPath)
      .StaticProperty("temporaryCachePath", &Application::TemporaryCachePath)
      .StaticProperty("isDebugBuild", &Application::IsDebugBuild)
      .StaticProperty("isFocused", &Application::IsFocused)
      .StaticProperty("targetFrameRate", &Application::TargetFrameRate, &Application::SetTargetFrameRate)
      .Static("Quit", &Application::Quit)
      .Names({"exitCode"})
      .Defaults(0);
}

}  // namespace

const std::string& Application::ShippedDataPath() { return Service<EngineOptions>().shippedData; }
const std::string& Application::PersistentDataPath() { return Service<EngineOptions>().persistentData; }
const std::string& Application::TemporaryCachePath() { return Service<EngineOptions>().temporaryCache; }
bool Application::IsDebugBuild() { return Service<EngineOptions>().isDebugBuild; }
int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = std::max(framesPerSecond, 0); }
void Application::Quit(int exitCode) { State().exitCode = exitCode; }
std::optional<int> Application::RequestedExitCode() {
  if (isSignalled && !State().exitCode) State().exitCode = 0;
  return State().exitCode;
}

void Application::QuitOnSignals() {
  mainThread = pthread_self();
  struct sigaction action = {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}
bool Application::IsPaused() { return State().isPaused; }
bool Application::IsFocused() { return State().isFocused; }
Event<bool>& Application::OnPauseChanged() { return State().onPauseChanged; }
Event<>& Application::OnQuitting() { return State().onQuitting; }
bool Application::IsQuitting() {
  // Also asked by destructors, which must not bring the state back.
  const LifeCycle* state = FindService<LifeCycle>();
  return state && state->isQuitting;
}
void detail::BeginQuitting() { State().isQuitting = true; }

void Application::SetPaused(bool paused) {
  if (std::exchange(State().isPaused, paused) == paused) return;
  Service<detail::World>().TellPause(paused);
  OnPauseChanged().Raise(paused);
}

void Application::SetFocused(bool focused) {
  if (std::exchange(State().isFocused, focused) != focused) Service<detail::World>().TellFocus(focused);
}

KILN_NAMESPACE(Application, Describe);

}  // namespace kiln
