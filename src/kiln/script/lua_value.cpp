/*
 * Indexes, calls and converts Lua values that C++ holds. Each operation has `lua::WithPushed` put
 * the value on its state's stack and works from there. Results start out empty, so when that body
 * does not run the caller gets nil, no results or false.
 */
#include "kiln/script/lua_value.h"

#include "kiln/reflect/class.h"
#include "kiln/script/marshal.h"

namespace kiln {

LuaValue::operator bool() const { return anchor_ && anchor_->state->IsOpen(); }
bool LuaValue::IsTable() const { return *this && anchor_->luaType == LUA_TTABLE; }
bool LuaValue::IsFunction() const { return *this && anchor_->luaType == LUA_TFUNCTION; }

LuaValue LuaValue::Get(const Value& key) const {
  LuaValue result;
  lua::WithPushed(*this, [&](lua_State* L) {
    lua::Push(L, key);
    lua_gettable(L, -2);
    result = lua::Hold(L, -1);
  });
  return result;
}

void LuaValue::Set(const Value& key, const Value& value) const {
  lua::WithPushed(*this, [&](lua_State* L) {
    lua::Push(L, key);
    lua::Push(L, value);
    lua_settable(L, -3);
  });
}

void LuaValue::SetMetatable(const LuaValue& metatable) const {
  lua::WithPushed(*this, [&](lua_State* L) {
    lua::Push(L, metatable);
    // A table from another environment is pushed as nil, so it is refused here as well.
    if (!lua_istable(L, -2) || !lua_istable(L, -1)) throw Error("a metatable is a table, and is set on a table");
    lua_setmetatable(L, -2);
  });
}

std::vector<LuaValue> LuaValue::Call(std::initializer_list<Value> arguments) const {
  std::vector<LuaValue> results;
  lua::WithPushed(*this, [&](lua_State* L) {
    for (const Value& argument : arguments) lua::Push(L, argument);
    // The call consumes the function and its arguments, so only results are left for HoldStack.
    lua_call(L, static_cast<int>(arguments.size()), LUA_MULTRET);
    results = lua::HoldStack(L);
  });
  return results;
}

bool LuaValue::ConvertTo(const Type& type, void* target) const {
  bool fits = false;
  // On false, `target` may have been written all the same: reading a number as a bool stores true
  // and then reports a mismatch.
  lua::WithPushed(*this, [&](lua_State* L) { fits = lua::Read(L, 1, type, target); });
  return fits;
}

KILN_CLASS(LuaValue);

}  // namespace kiln
