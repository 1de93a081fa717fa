#pragma once

#include "kiln/routine/routine.h"
#include "kiln/script/state.h"

namespace kiln::lua {

/// Takes a routine that the host gave the script, or a function to run as a coroutine. That one waits by yielding a
/// Wait, an Operation, a routine or a function; anything else it yields waits one frame.
bool ReadRoutine(lua_State* L, int index, Routine& routine);

void PushRoutine(lua_State* L, Routine routine);

}  // namespace kiln::lua
