#pragma once

// Lua is built as C++ here, so its errors unwind our frames like any exception.
#include <lauxlib.h>
#include <lua.h>

#include "kiln/script/block_pool.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/error.h"

namespace kiln::lua {

/// A lua_State and the count of calls into it. Everything that refers into Lua shares it, so all can see it close.
class State : public std::enable_shared_from_this<State> {
 public:
  State();
  State(const State&) = delete;

  static State& Of(lua_State* L) { return **static_cast<State**>(lua_getextraspace(L)); }

  bool IsOpen() const { return isOpen_; }
  void Close();

  /// The one way into Lua. Runs `body(L)` on an empty stack, and throws an Error for whatever goes wrong in it, so no
  /// Lua error ever crosses engine code. Does nothing once closed.
  template <class Body>
  void Protect(Body body) {
    Protect([](lua_State* L, void* context) { (*static_cast<Body*>(context))(L); }, &body);
  }

  void Release(int reference);

  std::vector<LuaEnvironment::Searcher> searchers;

 private:
  void Protect(void (*body)(lua_State*, void*), void* context);
  void FreeIfIdle();

  BlockPool pool_;  // before the state, which gives its blocks back when it closes
  lua_State* main_;
  int calls_ = 0;
  bool isOpen_ = true;
};

/// Keeps one Lua value from being collected.
struct Anchor {
  Anchor(lua_State* L, int index);
  Anchor(const Anchor&) = delete;
  ~Anchor() { state->Release(reference); }

  void Push(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, reference); }

  const std::shared_ptr<State> state;
  const int luaType;
  const void* const identity;
  int reference;
};

/// Raises a C++ failure as a Lua error.
int RaiseInLua(lua_State* L, const std::exception& failure);

/// Wraps every C function that Lua calls, since Lua would swallow a C++ exception without its message.
template <lua_CFunction kFunction>
int Guard(lua_State* L) {
  try {
    return kFunction(L);
  } catch (const std::exception& failure) {
    return RaiseInLua(L, failure);
  }
}

inline std::string_view ToStringView(lua_State* L, int index) {
  size_t size = 0;
  const char* text = lua_tolstring(L, index, &size);
  return {text, size};
}

/// The error on top of `thread`'s stack, with the calls that led to it.
Error ErrorOnTop(lua_State* L, lua_State* thread, int level);

LuaValue Hold(lua_State* L, int index);
std::vector<LuaValue> HoldStack(lua_State* L);

/// Runs `body(L)`, protected, with `value` alone on the stack. Does nothing for nil.
template <class Body>
void WithPushed(const LuaValue& value, Body body) {
  if (!value) return;
  value.GetAnchor()->state->Protect([&](lua_State* L) {
    value.GetAnchor()->Push(L);
    body(L);
  });
}

}  // namespace kiln::lua
