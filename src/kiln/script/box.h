#pragma once

#include "kiln/reflect/class_info.h"
#include "kiln/script/state.h"

namespace kiln::lua {

/// The head of every userdata of ours. A value of `type` follows it: a Handle, a shared_ptr<void> or a struct.
struct Box {
  static inline const char kMark = 0;

  void* Content() { return this + 1; }

  /// The object, under `boxedClass`; null once an entity has been destroyed.
  void* Address() {
    if (type->kind == Kind::kStruct) return Content();
    if (type->kind == Kind::kShared) return detail::As<std::shared_ptr<void>>(Content()).get();
    Entity* entity = detail::As<Handle>(Content()).Find();
    return entity ? boxedClass->fromEntity(entity) : nullptr;
  }

  const char* mark;  ///< Tells a Box from the userdata of Lua's own libraries. Cleared when it is finalised.
  const ClassInfo* boxedClass;
  const Type* type;
};

/// Null for any other value.
inline Box* ToBox(lua_State* L, int index) {
  auto* box = static_cast<Box*>(lua_touserdata(L, index));
  return box && lua_rawlen(L, index) > sizeof(Box) && box->mark == &Box::kMark ? box : nullptr;
}

/// Pushes a box with a default value of `type` in it.
Box& PushBox(lua_State* L, const ClassInfo& boxedClass, const Type& type);

// These push the one Lua value that stands for an object, or nil.
void PushEntity(lua_State* L, Handle handle);
void PushShared(lua_State* L, const ClassInfo& declaredClass, const std::shared_ptr<void>& object);

void OpenBoxes(lua_State* L);

}  // namespace kiln::lua
