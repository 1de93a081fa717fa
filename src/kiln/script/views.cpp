/*
 * Lets scripts use list, map and event fields in place through userdata. A view holds only a
 * pointer to its Member and, as its user value, the owner; each metamethod builds a Viewed, which
 * works out the field's address again. Values then cross through Temporaries: reads copy out of
 * the container, and writes convert the whole input before they touch it. Indexing and ipairs see
 * the live field, while pairs on a map and PushSnapshotOfView work on a copy.
 */
#include "kiln/script/views.h"

#include "kiln/script/bindings.h"

namespace kiln::lua {
namespace {

constexpr char kListView[] = "list";
constexpr char kMapView[] = "map";
constexpr char kEventView[] = "event";

/// The field behind the view at some index.
struct Viewed {
  // Raises a Lua error if the value is not a view of this kind. The address holds for the present
  // call only and must not be kept.
  Viewed(lua_State* L, int index, const char* view)
      : member(**static_cast<const Member**>(luaL_checkudata(L, index, view))), type(*member.type) {
    lua_getiuservalue(L, index, 1);
    address = member.AddressIn(SelfFor(L, -1, member));
    lua_pop(L, 1);
  }

  void RequireWritable() const {
    if (member.flags & kReadOnly) throw Error("{} is read-only", member.FullName());
  }

  const Member& member;
  const Type& type;
  void* address;
};

int ListLength(lua_State* L) {
  const Viewed list(L, 1, kListView);
  lua_pushinteger(L, static_cast<lua_Integer>(list.type.list->size(list.address)));
  return 1;
}

int ListGet(lua_State* L) {
  const Viewed list(L, 1, kListView);
  // Lua counts from 1. Index 0, or a key that is no number and so reads as 0, wraps to the largest
  // size_t and fails the bounds check; the script then gets nil, which is also what ends an ipairs
  // loop.
  const size_t index = static_cast<size_t>(lua_tointeger(L, 2)) - 1;
  if (index >= list.type.list->size(list.address)) return 0;
  Temporaries temporaries;
  void* element = temporaries.Make(*list.type.element);
  list.type.list->get(list.address, index, element);
  Push(L, *list.type.element, element);
  return 1;
}

/// As with a sequence, writing just past the end appends and clearing the last element removes it.
int ListSet(lua_State* L) {
  const Viewed list(L, 1, kListView);
  list.RequireWritable();
  const ListOperations& operations = *list.type.list;
  const size_t size = operations.size(list.address);
  const size_t index = static_cast<size_t>(lua_tointeger(L, 2)) - 1;
  // With 3 elements, setting [3] to nil resizes to 2, and setting [9] to nil resizes to min(8, 3)
  // = 3, which changes nothing. A nil at [2] goes on to the read below, where the element type
  // decides whether it is accepted.
  if (lua_isnil(L, 3) && (index >= size || index + 1 == size)) {
    operations.resize(list.address, std::min(index, size));
    return 0;
  }
  if (index > size) throw Error("{}: the index must be from 1 to {}", list.member.FullName(), size + 1);

  Temporaries temporaries;
  void* element = temporaries.Make(*list.type.element);
  ReadOrThrow(L, 3, *list.type.element, element, list.member.FullName() + ": an element");
  // The element has been read by now, so a failed conversion leaves the list as it was. Writing
  // [4] to a list of 3 grows it to 4 and sets index 3; taking the larger size keeps a write in the
  // middle from cutting off the rest.
  operations.resize(list.address, std::max(operations.size(list.address), index + 1));
  operations.set(list.address, index, element);
  return 0;
}

int MapLength(lua_State* L) {
  const Viewed map(L, 1, kMapView);
  lua_pushinteger(L, static_cast<lua_Integer>(map.type.map->size(map.address)));
  return 1;
}

int MapGet(lua_State* L) {
  const Viewed map(L, 1, kMapView);
  Temporaries temporaries;
  void* key = temporaries.Make(*map.type.key);
  // A key of the wrong type cannot be in the map, so it gives nil and no error, unlike in MapSet.
  void* mapped = Read(L, 2, *map.type.key, key) ? map.type.map->find(map.address, key) : nullptr;
  // Pushing from a bare address would move a routine out of the map, so a copy is pushed.
  if (mapped) Push(L, Value::CopyOf(*map.type.element, mapped));
  return mapped ? 1 : 0;
}

int MapSet(lua_State* L) {
  const Viewed map(L, 1, kMapView);
  map.RequireWritable();
  Temporaries temporaries;
  void* key = temporaries.Make(*map.type.key);
  ReadOrThrow(L, 2, *map.type.key, key, map.member.FullName() + ": a key");
  if (lua_isnil(L, 3)) {
    map.type.map->erase(map.address, key);
    return 0;
  }
  void* mapped = temporaries.Make(*map.type.element);
  ReadOrThrow(L, 3, *map.type.element, mapped, map.member.FullName() + ": a value");
  // Key and value are both converted before the insert, so a bad value leaves no half-made entry
  // behind.
  map.type.element->move(map.type.map->insert(map.address, key), mapped);
  return 0;
}

/// Its upvalues are a list of keys, the table that they index, and how many have been visited.
int NextInOrder(lua_State* L) {
  lua_pushinteger(L, lua_tointeger(L, lua_upvalueindex(3)) + 1);
  lua_copy(L, -1, lua_upvalueindex(3));
  // The count has just gone up, so the first call reads key 1. Past the last key this gives nil,
  // which ends the loop.
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) return 1;
  lua_pushvalue(L, -1);
  lua_rawget(L, lua_upvalueindex(2));
  return 2;
}

/// Walks a snapshot, in the map's own order, so the loop may change the map.
int MapPairs(lua_State* L) {
  const Viewed map(L, 1, kMapView);
  const Value snapshot = Value::CopyOf(map.type, map.address);
  // A Lua table has no order of its own, so the keys go into a sequence as forEach visits them,
  // and NextInOrder looks up each value by its key.
  lua_newtable(L);
  map.type.map->forEach(snapshot.Data(), [&](const void* key, void*) {
    Push(L, *map.type.key, const_cast<void*>(key));
    lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
  });
  Push(L, snapshot);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, NextInOrder, 3);
  return 1;
}

// The loop reads through ListGet at each step, so unlike MapPairs it sees changes made while it
// runs, and it stops at the first nil.
int ListPairs(lua_State* L) {
  lua_getglobal(L, "ipairs");
  lua_pushvalue(L, 1);
  lua_call(L, 1, 3);
  return 3;
}

template <bool kIsAdding>
int ChangeEvent(lua_State* L) {
  const Viewed event(L, 1, kEventView);
  // Checked before the read, so that nil or a table gives an error that names the event.
  if (!lua_isfunction(L, 2)) {
    throw Error("{}: a subscriber must be function, not {}", event.member.FullName(), luaL_typename(L, 2));
  }
  CallbackBase subscriber;
  Read(L, 2, event.type, &subscriber);
  auto& subscribers = detail::As<EventBase>(event.address);
  kIsAdding ? subscribers.Subscribe(subscriber.target) : subscribers.Remove(subscriber);
  return 0;
}

/// Leaves the new metatable on the stack.
void NewViewMetatable(lua_State* L, const char* view, std::initializer_list<luaL_Reg> functions) {
  luaL_newmetatable(L, view);
  lua_pushstring(L, view);
  lua_setfield(L, -2, "__metatable");
  for (const luaL_Reg& function : functions) {
    lua_pushcfunction(L, function.func);
    lua_setfield(L, -2, function.name);
  }
}

// Every kind but list and map counts as an event, so callers must pass only a member that IsViewed
// accepts.
const char* ViewOf(Kind kind) { return kind == Kind::kList ? kListView : kind == Kind::kMap ? kMapView : kEventView; }

}  // namespace

// The Member is kept by address and must outlive the view. `ownerIndex` must not be relative to
// the top: the userdata is pushed first, so -1 would name the view itself.
void PushView(lua_State* L, const Member& member, int ownerIndex) {
  *static_cast<const Member**>(lua_newuserdatauv(L, sizeof(const Member*), 1)) = &member;
  luaL_setmetatable(L, ViewOf(member.type->kind));
  if (member.isStatic) return;
  lua_pushvalue(L, ownerIndex);
  // The user value is a strong reference, so the owner's Lua value is not collected while the view
  // is in use.
  lua_setiuservalue(L, -2, 1);
}

bool PushSnapshotOfView(lua_State* L, int index) {
  for (const char* view : {kListView, kMapView}) {
    // Tests without raising, so any other value, an event's view included, gives false with
    // nothing pushed.
    if (!luaL_testudata(L, index, view)) continue;
    const Viewed viewed(L, index, view);
    Push(L, Value::CopyOf(viewed.type, viewed.address));
    return true;
  }
  return false;
}

void OpenViews(lua_State* L) {
  NewViewMetatable(L, kListView,
                   {{"__len", Guard<ListLength>},
                    {"__index", Guard<ListGet>},
                    {"__newindex", Guard<ListSet>},
                    {"__pairs", ListPairs}});
  NewViewMetatable(L, kMapView,
                   {{"__len", Guard<MapLength>},
                    {"__index", Guard<MapGet>},
                    {"__newindex", Guard<MapSet>},
                    {"__pairs", Guard<MapPairs>}});
  NewViewMetatable(L, kEventView, {});
  constexpr luaL_Reg kEventMethods[] = {{"Add", Guard<ChangeEvent<true>>}, {"Remove", Guard<ChangeEvent<false>>}, {}};
  luaL_newlib(L, kEventMethods);
  // The event metatable was made last and lies just under the methods, so `event:Add(f)` finds
  // them through it. The pop then drops all three metatables, which the registry keeps.
  lua_setfield(L, -2, "__index");
  lua_pop(L, 3);
}

}  // namespace kiln::lua
