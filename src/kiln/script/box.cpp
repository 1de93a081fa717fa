#include "kiln/script/box.h"

#include "kiln/script/bindings.h"

namespace kiln::lua {
namespace {

/// The registry key of a weak table from an entity's id, or a shared object's address, to its box.
char knownObjectsKey;

int Finalize(lua_State* L) {
  if (Box* box = ToBox(L, 1); box && box->type->destroy) {
    box->mark = nullptr;
    box->type->destroy(box->Content());
  }
  return 0;
}

/// A class has a second metatable for contents with a destructor, so that vectors and handles need no finaliser.
void PushMetatable(lua_State* L, const ClassInfo& boxedClass, bool needsFinalizer) {
  const void* key = reinterpret_cast<const char*>(&boxedClass) + (needsFinalizer ? 1 : 2);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) != LUA_TNIL) return;
  lua_pop(L, 1);
  PushNewInstanceMetatable(L, boxedClass);
  if (needsFinalizer) {
    lua_pushcfunction(L, Finalize);
    lua_setfield(L, -2, "__gc");
  }
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

/// Replaces the key on top of the stack by the box known under it, which `fill` makes if need be.
template <class Fill>
void PushKnown(lua_State* L, const ClassInfo& boxedClass, const Type& type, Fill fill) {
  const int key = lua_gettop(L);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &knownObjectsKey);
  lua_pushvalue(L, key);
  lua_rawget(L, -2);
  if (const Box* known = ToBox(L, -1); !known || !known->boxedClass->IsA(boxedClass)) {
    fill(PushBox(L, boxedClass, type).Content());
    lua_pushvalue(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, key + 1);
  }
  lua_replace(L, key);
  lua_settop(L, key);
}

}  // namespace

Box& PushBox(lua_State* L, const ClassInfo& boxedClass, const Type& type) {
  auto* box = new (lua_newuserdatauv(L, sizeof(Box) + type.size, 0)) Box{&Box::kMark, &boxedClass, &type};
  type.construct(box->Content());
  PushMetatable(L, boxedClass, type.destroy != nullptr);
  lua_setmetatable(L, -2);
  return *box;
}

void PushEntity(lua_State* L, Handle handle) {
  if (!handle) return lua_pushnil(L);
  lua_pushinteger(L, static_cast<lua_Integer>(handle.Id()));
  PushKnown(L, handle.Find()->GetClass(), TypeOf<Ref<Entity>>(),
            [&](void* content) { detail::As<Handle>(content) = handle; });
}

void PushShared(lua_State* L, const ClassInfo& declaredClass, const std::shared_ptr<void>& object) {
  if (!object) return lua_pushnil(L);
  const Instance whole = Instance{&declaredClass, object.get()}.MostDerived();
  lua_pushlightuserdata(L, whole.address);
  PushKnown(L, *whole.type, TypeOf<std::shared_ptr<void>>(), [&](void* content) {
    detail::As<std::shared_ptr<void>>(content) = {object, whole.address};
  });
}

void OpenBoxes(lua_State* L) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &knownObjectsKey);
}

}  // namespace kiln::lua
