#pragma once

#include "kiln/script/box.h"

// A view stands for a list, map or event field. It finds the field afresh at each use, so it reads and writes through
// to its owner, and raises an error once that has been destroyed.
namespace kiln::lua {

inline bool IsViewed(const Member& member) {
  const Kind kind = member.type->kind;
  return member.form == Member::Form::kField && (kind == Kind::kList || kind == Kind::kMap || kind == Kind::kEvent);
}

/// The owner is at `ownerIndex`, unless the member is static.
void PushView(lua_State* L, const Member& member, int ownerIndex);

/// If the value at `index` is the view of a list or a map, pushes a table of its present content.
bool PushSnapshotOfView(lua_State* L, int index);

void OpenViews(lua_State* L);

}  // namespace kiln::lua
