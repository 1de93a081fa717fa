/*
 * Opens, enters and closes a Lua state, and carries failures between Lua and C++. Protect runs a
 * body under lua_pcall; if it fails, NoteFailure records the error with its stack trace, and
 * Protect throws that once Lua has unwound. A Close during a call only marks the state, and the
 * outermost Protect frees it on its way out. Anchors pin values in the registry and share
 * ownership of the State, so their references can be released at any time.
 */
#include "kiln/script/state.h"

#include "kiln/script/script_watch.h"

namespace kiln::lua {
namespace {

/// Lua bounds the C stack for each of its threads; this bounds it across them.
constexpr int kDeepestReentry = 64;

struct ProtectedCall {
  void (*body)(lua_State*, void*);
  void* context;
  std::optional<Error> failure;
};

int RunBody(lua_State* L) {
  const auto* call = static_cast<ProtectedCall*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  call->body(L, call->context);
  return 0;
}

/// The innermost protected call, which is the one whose message handler Lua runs.
ProtectedCall* innermost = nullptr;

// Lua calls this before it unwinds, so the traceback still holds the failing calls. Level 1 leaves
// this handler out of it.
int NoteFailure(lua_State* L) {
  innermost->failure = ErrorOnTop(L, L, 1);
  return 1;
}

}  // namespace

// Lua copies the main thread's extra space into each new thread, so State::Of also works from a
// coroutine.
State::State() : main_(lua_newstate(BlockPool::Allocate, &pool_)) {
  if (!main_) throw std::bad_alloc();
  *static_cast<State**>(lua_getextraspace(main_)) = this;
}

void State::Close() {
  isOpen_ = false;
  FreeIfIdle();
}

void State::FreeIfIdle() {
  if (isOpen_ || calls_ > 0 || !main_) return;
  const auto self = shared_from_this();
  // `main_` is null before closing starts, so a finalizer that leads back here returns at once,
  // and `self` outlives any Anchor that closing destroys.
  lua_close(std::exchange(main_, nullptr));
  searchers.clear();
}

void State::Release(int reference) {
  if (isOpen_ && lua_checkstack(main_, 2)) luaL_unref(main_, LUA_REGISTRYINDEX, reference);
}

void State::Protect(void (*body)(lua_State*, void*), void* context) {
  if (!isOpen_) return;
  if (calls_ >= kDeepestReentry || !lua_checkstack(main_, 3)) throw Error("stack overflow");

  const auto self = shared_from_this();
  ProtectedCall call{body, context};
  ProtectedCall* outer = std::exchange(innermost, &call);
  const int top = lua_gettop(main_);
  lua_pushcfunction(main_, NoteFailure);
  lua_pushcfunction(main_, Guard<RunBody>);
  lua_pushlightuserdata(main_, &call);

  ++calls_;
  int status;
  {
    const RunningThread running(main_);
    status = lua_pcall(main_, 1, 0, top + 1);
  }
  lua_settop(main_, top);
  --calls_;
  innermost = outer;
  FreeIfIdle();

  // Lua skips the message handler when memory runs out, so there may be no recorded failure and
  // the status picks the text.
  if (status != LUA_OK)
    throw call.failure.value_or(Error(status == LUA_ERRMEM ? "not enough memory" : "stack overflow"));
}

Anchor::Anchor(lua_State* L, int index)
    : state(State::Of(L).shared_from_this()), luaType(lua_type(L, index)), identity(lua_topointer(L, index)) {
  lua_pushvalue(L, index);
  reference = luaL_ref(L, LUA_REGISTRYINDEX);
}

int RaiseInLua(lua_State* L, const std::exception& failure) {
  lua_settop(L, 0);
  luaL_where(L, 1);
  lua_pushstring(L, failure.what());
  lua_concat(L, 2);
  return lua_error(L);
}

// Pops only the text and the traceback, so the error value itself stays on top of `L`.
Error ErrorOnTop(lua_State* L, lua_State* thread, int level) {
  if (thread != L) lua_xmove(thread, L, 1);
  Error error(luaL_tolstring(L, -1, nullptr));
  luaL_traceback(L, thread, nullptr, level);
  error.stackTrace = lua_tostring(L, -1);
  lua_pop(L, 2);
  return error;
}

LuaValue Hold(lua_State* L, int index) {
  return lua_isnoneornil(L, index) ? LuaValue() : LuaValue(std::make_shared<Anchor>(L, index));
}

std::vector<LuaValue> HoldStack(lua_State* L) {
  luaL_checkstack(L, 2, nullptr);
  std::vector<LuaValue> values;
  for (int i = 1; i <= lua_gettop(L); ++i) values.push_back(Hold(L, i));
  return values;
}

}  // namespace kiln::lua
