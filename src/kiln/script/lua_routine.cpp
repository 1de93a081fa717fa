/*
 * Runs Lua functions as host routines, and hands host routines to scripts. RunFunction gives a
 * function a Lua thread of its own, resumes it until it ends, and between resumes awaits whatever
 * it yielded. A host routine travels inside a shared HeldRoutine, which ReadRoutine turns back
 * into a routine that awaits the one inside.
 */
#include "kiln/script/lua_routine.h"

#include "kiln/reflect/class.h"
#include "kiln/script/marshal.h"
#include "kiln/script/script_watch.h"

namespace kiln::lua {
namespace {

/// A script's routines may await each other this deep.
constexpr int kDeepestNesting = 200;

/// A host routine in a script's hands, until somebody starts it.
struct HeldRoutine {
  static void Describe(Class<HeldRoutine>&) {}

  Routine routine;
};

// `held` is taken by value, so that the coroutine's frame shares ownership while it is suspended.
Routine RunHeld(std::shared_ptr<HeldRoutine> held) {
  if (!held->routine) throw Error("this routine has been started already");
  co_await std::move(held->routine);
}

LuaValue NewThread(const LuaValue& function) {
  LuaValue thread;
  WithPushed(function, [&](lua_State* L) {
    lua_State* coroutine = lua_newthread(L);
    // The thread is held before it is popped, or the collector could take it. The pop leaves the
    // function on top, ready to be moved to where the first resume looks for it.
    thread = Hold(L, -1);
    lua_pop(L, 1);
    lua_xmove(L, coroutine, 1);
  });
  return thread;
}

/// What the thread yields next; nothing once it has ended or its environment has closed.
std::optional<Value> Resume(const LuaValue& thread) {
  std::optional<Value> yielded;
  std::optional<Error> failure;
  WithPushed(thread, [&](lua_State* L) {
    lua_State* coroutine = lua_tothread(L, 1);
    int count = 0;
    int status;
    {
      const RunningThread running(coroutine);
      status = lua_resume(coroutine, L, 0, &count);
    }
    if (status == LUA_YIELD) {
      luaL_checkstack(L, count + LUA_MINSTACK, nullptr);
      lua_xmove(coroutine, L, count);
      // The thread itself is at index 1, so the first yielded value is at 2. A bare `yield()`
      // leaves nothing there and reads as an empty Value, which still counts as yielded and is not
      // taken for the end.
      Read(L, 2, TypeOf<Value>(), &yielded.emplace());
    } else if (status != LUA_OK) {
      failure = ErrorOnTop(L, coroutine, 0);
    }
  });
  if (failure) throw *failure;
  return yielded;
}

Routine RunFunction(LuaValue function, int depth) {
  if (depth > kDeepestNesting) throw Error("stack overflow: routines await each other too deep");
  const LuaValue thread = NewThread(function);
  for (std::optional<Value> yielded; (yielded = Resume(thread));) {
    const auto operation = yielded->As<std::shared_ptr<Operation>>();
    const auto held = yielded->As<std::shared_ptr<HeldRoutine>>();
    const auto nested = yielded->As<LuaValue>();
    const auto wait = yielded->As<Wait>();
    if (operation) {
      co_await operation;
    } else if (held) {
      co_await RunHeld(held);
    } else if (nested.IsFunction()) {
      // Depth starts at 0 in ReadRoutine, so a nested function at depth 200 still runs and one at
      // 201 throws.
      co_await RunFunction(nested, depth + 1);
    } else {
      co_await wait;
    }
  }
}

}  // namespace

bool ReadRoutine(lua_State* L, int index, Routine& routine) {
  // A nil may read successfully as a null pointer, so `held` itself is tested too.
  std::shared_ptr<HeldRoutine> held;
  if (lua_isfunction(L, index)) {
    routine = RunFunction(Hold(L, index), 0);
  } else if (Read(L, index, TypeOf<decltype(held)>(), &held) && held) {
    routine = RunHeld(held);
  }
  return static_cast<bool>(routine);
}

void PushRoutine(lua_State* L, Routine routine) {
  PushShared(L, ClassOf<HeldRoutine>(),
             routine ? std::make_shared<HeldRoutine>(HeldRoutine{std::move(routine)}) : nullptr);
}

KILN_CLASS_AS("Routine", HeldRoutine);

}  // namespace kiln::lua
