#include "kiln/script/script_watch.h"

#include <lauxlib.h>
#include <lua.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kiln/system/log.h"

namespace kiln {
namespace {

using Clock = std::chrono::steady_clock;

/// How often the watch looks at the frames.
constexpr std::chrono::milliseconds kLookEvery{250};

/// What is read and written from signal handlers, so lock-free atomics only.
std::atomic<lua_State*> running{nullptr};
std::atomic<bool> isStopWanted{false};
std::atomic<bool> isReportWanted{false};
std::atomic<uint64_t> framesBegun{0};
static_assert(std::atomic<lua_State*>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

/// The file and line of the innermost script function that runs on `L`, past the C functions that it may be calling.
std::string PlaceOf(lua_State* L) {
  lua_Debug where;
  for (int level = 0; lua_getstack(L, level, &where); ++level) {
    if (lua_getinfo(L, "Sl", &where) && where.currentline > 0) {
      return fmt::format("{}:{}", where.short_src, where.currentline);
    }
  }
  return "a script";
}

/// Runs once, at the next step of the thread it was set on, and takes itself off before anything else.
void OnHook(lua_State* L, lua_Debug*) {
  lua_sethook(L, nullptr, 0, 0);
  if (isReportWanted.exchange(false)) {
    LogWarning("A frame has been running for more than {} s; its script is now at {}", ScriptWatch::kSlowFrameSeconds,
               PlaceOf(L));
  }
  if (isStopWanted.exchange(false)) {
    lua_pushfstring(L, "%s: stopped by a signal", PlaceOf(L).c_str());
    lua_error(L);
  }
}

/// Lua documents lua_sethook as safe in a signal's handler.
void HookRunningThread() {
  if (lua_State* L = running.load()) lua_sethook(L, &OnHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

/// The watch's signal to the main thread, whose handler alone may set a hook on the thread that runs there.
int ReportSignal() { return SIGRTMIN; }

void OnReportSignal(int) {
  if (!running.load()) return;
  isReportWanted = true;
  HookRunningThread();
}

/// Looks at the frames from a thread of its own, until the program ends.
class FrameWatch {
 public:
  FrameWatch() : mainThread_(pthread_self()), thread_([this] { Watch(); }) {}
  FrameWatch(const FrameWatch&) = delete;

  ~FrameWatch() {
    {
      const std::lock_guard lock(mutex_);
      isEnding_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    uint64_t frame = framesBegun.load();
    uint64_t reported = frame - 1;
    Clock::time_point since = Clock::now();
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kLookEvery, [this] { return isEnding_; })) {
      if (const uint64_t now = framesBegun.load(); now != frame) {
        frame = now;
        since = Clock::now();
      } else if (reported != frame && running.load() &&
                 Clock::now() - since >= std::chrono::duration<double>(ScriptWatch::kSlowFrameSeconds)) {
        reported = frame;
        pthread_kill(mainThread_, ReportSignal());
      }
    }
  }

  const pthread_t mainThread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool isEnding_ = false;
  std::thread thread_;  // last, so that it starts once the rest is made
};

/// Calls the library's own function, the first upvalue, with the arguments given, while `coroutine` runs, and gives
/// Lua's status. The call is protected, since an error thrown through it would leave `coroutine` marked as running.
int CallWhileRunning(lua_State* L, lua_State* coroutine) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  const lua::RunningThread marked(coroutine);
  return lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
}

int WatchedResume(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTHREAD);
  if (CallWhileRunning(L, lua_tothread(L, 1)) != LUA_OK) return lua_error(L);
  return lua_gettop(L);
}

/// The library's function for a wrapped coroutine adds the place of its caller to an error's text; as that caller is
/// now this function, the place of the script's call is added here instead.
int WatchedWrapped(lua_State* L) {
  const int status = CallWhileRunning(L, lua_tothread(L, lua_upvalueindex(2)));
  if (status == LUA_OK) return lua_gettop(L);
  if (status != LUA_ERRMEM && lua_type(L, -1) == LUA_TSTRING) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

/// The library's wrap makes a function whose first upvalue is the coroutine; the watched one calls that function.
int WatchedWrap(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 1, 1);
  lua_getupvalue(L, -1, 1);
  lua_pushcclosure(L, &WatchedWrapped, 2);
  return 1;
}

}  // namespace

void ScriptWatch::WatchCoroutines(lua_State* L) {
  lua_getglobal(L, "coroutine");
  for (const auto& [name, watched] : {std::pair{"resume", &WatchedResume}, std::pair{"wrap", &WatchedWrap}}) {
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, watched, 1);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
}

void ScriptWatch::StopRunningScript() {
  if (!running.load()) return;
  isStopWanted = true;
  HookRunningThread();
}

void ScriptWatch::WatchFrames() {
  struct sigaction action = {};
  action.sa_handler = &OnReportSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(ReportSignal(), &action, nullptr);
  static FrameWatch watch;
}

// Plain stores and a fence for the compiler alone: these run on every call into Lua, and only the main thread's own
// signal handlers need to see them in order.
void ScriptWatch::BeginFrame() {
  framesBegun.store(framesBegun.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

lua::RunningThread::RunningThread(lua_State* L) : outer_(running.load(std::memory_order_relaxed)) {
  running.store(L, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

lua::RunningThread::~RunningThread() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  running.store(outer_, std::memory_order_relaxed);
}

}  // namespace kiln
