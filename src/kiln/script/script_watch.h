#pragma once

struct lua_State;

/// Stops a script that a signal interrupts, and tells where a script is that holds up its frame for long. Both work by
/// a hook that is set on the running Lua thread only when it is wanted, so a script that runs as it should pays for
/// none.
namespace kiln::ScriptWatch {

/// How long a frame may run scripts before the log says where the running one is.
inline constexpr double kSlowFrameSeconds = 3;

/// Makes the script that runs on the main thread now raise an error at its next step, naming its file and line. Does
/// nothing when no script runs. Safe to call from a signal's handler on the main thread.
void StopRunningScript();

/// Starts the watch of frames that run scripts for longer than kSlowFrameSeconds; each such frame is reported once.
/// Called on the main thread, once.
void WatchFrames();

/// Tells the watch that a frame begins.
void BeginFrame();

/// Gives `L`'s coroutine.resume and coroutine.wrap a coroutine that a stop or a report reaches while it runs, as they
/// reach a routine; otherwise a loop in a coroutine that a script resumes itself could not be stopped. Called once the
/// standard libraries are open.
void WatchCoroutines(lua_State* L);

}  // namespace kiln::ScriptWatch

namespace kiln::lua {

/// Marks `L` as the Lua thread that runs on the main thread for as long as it lives, so that a stop or a report can
/// reach it. Scopes nest: the outer thread is marked again at the end.
class RunningThread {
 public:
  explicit RunningThread(lua_State* L);
  RunningThread(const RunningThread&) = delete;
  ~RunningThread();

 private:
  lua_State* outer_;
};

}  // namespace kiln::lua
