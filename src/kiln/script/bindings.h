#pragma once

#include "kiln/script/marshal.h"

// Makes classes and their instances behave in Lua as their descriptions say.
namespace kiln::lua {

/// Makes each exported class a global. Its members are bound when a script first uses them.
void OpenBindings(lua_State* L);

void PushClass(lua_State* L, const ClassInfo& type);

/// The class whose table is at `index`, or null.
const ClassInfo* ToClass(lua_State* L, int index);

void PushNewInstanceMetatable(lua_State* L, const ClassInfo& type);

/// The object at `index` as the owner of `member`; null for a static member. Throws when it is not one, or is gone.
void* SelfFor(lua_State* L, int index, const Member& member);

}  // namespace kiln::lua
