/*
 * Carries values between C++ and Lua, steered by the runtime `Type` of the C++ side. Read and Push
 * switch on the type's kind and are entered again for elements, keys and optional contents, so
 * nested types need no code of their own. Structs and objects travel in boxes, containers are
 * copied to and from tables, and functions are wrapped when they cross over. Read answers false on
 * a mismatch, which ReadOrThrow turns into an Error, while WriteBack copies a changed value into
 * the struct or table that a script passed.
 */
#include "kiln/script/marshal.h"

#include "kiln/script/bindings.h"
#include "kiln/script/lua_routine.h"
#include "kiln/script/views.h"

namespace kiln::lua {
namespace {

using detail::As;

/// More than any one step of reading or pushing puts on the stack.
constexpr int kStackRoom = 12;

/// A script's function, called from C++.
class ScriptFunction final : public Callable {
 public:
  ScriptFunction(lua_State* L, int index, const Type& signature) : anchor(L, index), signature_(signature) {}

  void Invoke(void* const* arguments, void* result) override {
    anchor.state->Protect([&](lua_State* L) {
      const int count = static_cast<int>(signature_.parameters.size());
      luaL_checkstack(L, count + kStackRoom, nullptr);
      anchor.Push(L);
      for (int i = 0; i < count; ++i) Push(L, *signature_.parameters[i], arguments[i]);
      lua_call(L, count, 1);
      // The call leaves exactly one value, nil if the function returned nothing. A bool result
      // follows Lua's truth, so nil is false and 0 is true. For other types nil leaves `result` as
      // the caller prepared it.
      if (!signature_.element || !result) return;
      if (signature_.element->kind == Kind::kBool) {
        As<bool>(result) = lua_toboolean(L, 1);
      } else if (!lua_isnil(L, 1)) {
        ReadOrThrow(L, 1, *signature_.element, result, "a callback's result");
      }
    });
  }

  bool IsLive() const override { return anchor.state->IsOpen() && Callable::IsLive(); }
  const void* Identity() const override { return anchor.identity; }

  const Anchor anchor;

 private:
  // Held by reference, so the Type must outlive the function.
  const Type& signature_;
};

/// Calls the callback in its upvalue, for a script that was handed one which is not its own.
int CallForeign(lua_State* L) {
  // PushCallback put this box in the upvalue, so it is used without a check.
  const Value& callback = As<Value>(ToBox(L, lua_upvalueindex(1))->Content());
  const Type& signature = *callback.GetType();
  if (!As<CallbackBase>(callback.Data())) return 0;

  Temporaries temporaries;
  void* arguments[Temporaries::kMostValues];
  for (size_t i = 0; i < signature.parameters.size(); ++i) {
    arguments[i] = temporaries.Make(*signature.parameters[i]);
    // An argument the script left out is read like nil, so an integer parameter, for one, refuses
    // it.
    ReadOrThrow(L, static_cast<int>(i) + 1, *signature.parameters[i], arguments[i], "a callback's argument");
  }
  void* result = signature.element ? temporaries.Make(*signature.element) : nullptr;
  As<CallbackBase>(callback.Data()).target->Invoke(arguments, result);
  if (result) Push(L, *signature.element, result);
  return result ? 1 : 0;
}

void PushCallback(lua_State* L, const Type& type, void* callback) {
  if (!As<CallbackBase>(callback)) return lua_pushnil(L);
  const auto* function = dynamic_cast<ScriptFunction*>(As<CallbackBase>(callback).target.get());
  // A function that came from this state is pushed as itself, so the script gets back the function
  // it gave and not a wrapper around it.
  if (function && function->anchor.state.get() == &State::Of(L)) return function->anchor.Push(L);
  // The box serves only to carry the Value for CallForeign. Its content is a Value although its
  // class is given as LuaValue's.
  As<Value>(PushBox(L, ClassOf<LuaValue>(), TypeOf<Value>()).Content()) = Value::CopyOf(type, callback);
  lua_pushcclosure(L, Guard<CallForeign>, 1);
}

/// A table or a function cannot leave its environment: another sees nil.
void PushLuaValue(lua_State* L, const LuaValue& value) {
  const Anchor* anchor = value.GetAnchor();
  if (anchor && anchor->state.get() == &State::Of(L)) return anchor->Push(L);
  // This reads the value in its own state. Strings, numbers and boxed objects come out as C++
  // values and can be pushed here; a table or a function comes out as a LuaValue again and is
  // replaced by an empty Value.
  const Value plain = value.As<Value>();
  Push(L, plain.GetType() == &TypeOf<LuaValue>() ? Value() : plain);
}

void PushList(lua_State* L, const Type& type, void* list) {
  // Each level of nesting leaves its table on the stack while its elements are pushed, so every
  // level asks for room.
  luaL_checkstack(L, kStackRoom, nullptr);
  lua_createtable(L, static_cast<int>(type.list->size(list)), 0);
  Temporaries temporaries;
  void* element = temporaries.Make(*type.element);
  for (size_t i = 0; i < type.list->size(list); ++i) {
    type.list->get(list, i, element);
    Push(L, *type.element, element);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
  }
}

void PushMap(lua_State* L, const Type& type, void* map) {
  luaL_checkstack(L, kStackRoom, nullptr);
  lua_newtable(L);
  type.map->forEach(map, [&](const void* key, void* mapped) {
    Push(L, *type.key, const_cast<void*>(key));
    // Lua refuses nil as a key and would raise an error, so an entry whose key is pushed as nil,
    // such as an empty entity handle, is left out.
    if (lua_isnil(L, -1)) return lua_pop(L, 1);
    Push(L, *type.element, mapped);
    lua_rawset(L, -3);
  });
}

Value ReadAny(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      // Lua's two kinds of number stay apart: 2 becomes an int64_t and 2.0 a floating-point Value.
      return lua_isinteger(L, index) ? Value(int64_t{lua_tointeger(L, index)}) : Value(lua_tonumber(L, index));
    case LUA_TSTRING:
      return ToStringView(L, index);
  }
  Box* box = ToBox(L, index);
  if (!box) return Hold(L, index);
  // A shared object is boxed as shared_ptr<void>, which says nothing of its class, so the type is
  // taken from the box's class. Other contents are copied under the type they were boxed with.
  return Value::CopyOf(box->type->kind == Kind::kShared ? *box->boxedClass->sharedType : *box->type, box->Content());
}

bool ReadInteger(lua_State* L, int index, int luaType, const Type& type, void* target, Fit fit) {
  // The type is tested first because lua_tointegerx would also accept a string such as "10". With
  // 2.0, a loose fit goes on and stores 2, while an exact one stops here; 2.5 is refused either
  // way, as it is not whole.
  if (luaType != LUA_TNUMBER || (fit == Fit::kExact && !lua_isinteger(L, index))) return false;
  int isWhole = 0;
  const lua_Integer number = lua_tointegerx(L, index, &isWhole);
  // An enum's class must allow the number, and WriteInteger can still refuse it.
  return isWhole && (type.kind == Kind::kInteger || type.GetClass().Allows(number)) &&
         type.WriteInteger(target, number);
}

bool ReadStruct(lua_State* L, int index, const Type& type, void* target, Fit fit) {
  // A LuaValue takes whatever is there, nil included.
  if (&type == &TypeOf<LuaValue>()) {
    As<LuaValue>(target) = Hold(L, index);
    return true;
  }
  Box* box = ToBox(L, index);
  // The box may hold the struct itself, an entity or a shared object: what counts is whether its
  // object has an address as the wanted class. A destroyed entity has none.
  void* address = box ? Instance{box->boxedClass, box->Address()}.As(type.GetClass()) : nullptr;
  if (address) {
    type.copy(target, address);
    return true;
  }
  // Conversions are for a loose fit only; an exact one ends with the box.
  return fit == Fit::kLoose && !type.GetClass().conversions.empty() && ReadAny(L, index).ConvertTo(type, target);
}

bool ReadRef(lua_State* L, int index, const Type& type, void* target) {
  Box* box = ToBox(L, index);
  // The test goes by the class kept in the box and does not look the entity up, so a handle whose
  // entity has been destroyed still reads.
  if (!box || box->type->kind != Kind::kRef || !box->boxedClass->IsA(type.GetClass())) return false;
  As<Handle>(target) = As<Handle>(box->Content());
  return true;
}

bool ReadShared(lua_State* L, int index, const Type& type, void* target) {
  Box* box = ToBox(L, index);
  if (!box || box->type->kind != Kind::kShared) return false;
  void* address = Instance{box->boxedClass, box->Address()}.As(type.GetClass());
  // The new pointer shares ownership with the box but points to the part of the object that is the
  // wanted class, which may lie at another address than the whole.
  if (address) type.shared->set(target, {As<std::shared_ptr<void>>(box->Content()), address});
  return address != nullptr;
}

bool ReadList(lua_State* L, int index, const Type& type, void* target, Fit fit) {
  std::vector<Value> elements;
  // Reads from index 1 up to the first nil, ignoring metatables: {5, 6, nil, 8} gives two
  // elements. They are gathered on the side, so a misfit returns before `target` is resized.
  while (lua_rawgeti(L, index, static_cast<lua_Integer>(elements.size()) + 1) != LUA_TNIL) {
    const bool fits = Read(L, -1, *type.element, elements.emplace_back(Value::Blank(*type.element)).Data(), fit);
    lua_pop(L, 1);
    if (!fits) return false;
  }
  lua_pop(L, 1);
  type.list->resize(target, elements.size());
  for (size_t i = 0; i < elements.size(); ++i) type.list->set(target, i, elements[i].Data());
  return true;
}

bool ReadMap(lua_State* L, int index, const Type& type, void* target, Fit fit) {
  Temporaries temporaries;
  // Filled on the side and moved over at the end, so that a misfit leaves `target` as it was.
  void* map = temporaries.Make(type);
  void* key = temporaries.Make(*type.key);
  for (lua_pushnil(L); lua_next(L, index); lua_pop(L, 1)) {
    // lua_next needs the key unchanged on the stack. Reading it keeps to that: the string case
    // accepts only real strings, so a number key is not turned into one in place.
    if (!Read(L, -2, *type.key, key, fit) || !Read(L, -1, *type.element, type.map->insert(map, key), fit)) {
      // Leaving early must drop both the key and the value; a finished loop has nothing left to
      // drop, since the last lua_next takes the key.
      lua_pop(L, 2);
      return false;
    }
  }
  type.move(target, map);
  return true;
}

bool ReadContainer(lua_State* L, int index, const Type& type, void* target, Fit fit) {
  luaL_checkstack(L, kStackRoom, nullptr);
  // A relative index would point elsewhere as soon as a key or an element is pushed.
  index = lua_absindex(L, index);
  // For a view, the snapshot now on top is read in its place and then dropped.
  if (PushSnapshotOfView(L, index)) {
    const bool fits = ReadContainer(L, -1, type, target, fit);
    lua_pop(L, 1);
    return fits;
  }
  return lua_istable(L, index) && (type.kind == Kind::kList ? ReadList : ReadMap)(L, index, type, target, fit);
}

bool ReadClass(lua_State* L, int index, void* target, Fit fit) {
  // On a loose fit a string is looked up as a class's name; otherwise only the class's own table
  // will do. A class that is not exported is refused either way.
  const bool isName = fit == Fit::kLoose && lua_type(L, index) == LUA_TSTRING;
  const ClassInfo* named = isName ? FindClass(ToStringView(L, index)) : ToClass(L, index);
  As<const ClassInfo*>(target) = named;
  return named && named->isExported;
}

}  // namespace

bool Read(lua_State* L, int index, const Type& type, void* target, Fit fit) {
  const int luaType = lua_type(L, index);
  // LUA_TNONE is below LUA_TNIL, so a missing argument counts as nil.
  const bool isNil = luaType <= LUA_TNIL;
  switch (type.kind) {
    case Kind::kBool:
      As<bool>(target) = lua_toboolean(L, index);
      return luaType == LUA_TBOOLEAN;
    case Kind::kInteger:
    case Kind::kEnum:
      return ReadInteger(L, index, luaType, type, target, fit);
    case Kind::kFloat:
      // An exact fit wants a float, so it refuses 3 and takes 3.0, the mirror image of
      // ReadInteger. A numeric string is refused on any fit.
      if (luaType != LUA_TNUMBER || (fit == Fit::kExact && lua_isinteger(L, index))) return false;
      type.WriteFloat(target, lua_tonumber(L, index));
      return true;
    case Kind::kString:
      if (luaType == LUA_TSTRING) As<std::string>(target) = ToStringView(L, index);
      return luaType == LUA_TSTRING;
    case Kind::kStruct:
      return ReadStruct(L, index, type, target, fit);
    case Kind::kRef:
      return isNil ? Value().ConvertTo(type, target) : ReadRef(L, index, type, target);
    case Kind::kShared:
      return isNil ? Value().ConvertTo(type, target) : ReadShared(L, index, type, target);
    case Kind::kList:
    case Kind::kMap:
      return ReadContainer(L, index, type, target, fit);
    case Kind::kOptional:
      return isNil ? Value().ConvertTo(type, target)
                   : Read(L, index, *type.element, type.optional->emplace(target), fit);
    case Kind::kCallback:
    case Kind::kEvent:
      // Only a true function will do: a table with `__call` is refused.
      if (luaType != LUA_TFUNCTION) return isNil && Value().ConvertTo(type, target);
      As<CallbackBase>(target).target = std::make_shared<ScriptFunction>(L, index, type);
      return true;
    case Kind::kRoutine:
      return ReadRoutine(L, index, As<Routine>(target));
    case Kind::kClass:
      return ReadClass(L, index, target, fit);
    case Kind::kValue:
      As<Value>(target) = ReadAny(L, index);
      return true;
  }
  return false;
}

void ReadOrThrow(lua_State* L, int index, const Type& type, void* target, std::string_view what) {
  if (!Read(L, index, type, target)) throw Error("{} {}", what, DescribeMismatch(L, index, type));
}

void WriteBack(lua_State* L, int index, const Type& type, void* value) {
  luaL_checkstack(L, kStackRoom, nullptr);
  index = lua_absindex(L, index);
  if (type.kind == Kind::kStruct) {
    Box* box = ToBox(L, index);
    void* address = box ? Instance{box->boxedClass, box->Address()}.As(type.GetClass()) : nullptr;
    // The script's struct may be the very one that was passed on, in which case there is nothing
    // to copy.
    if (address && address != value) type.copy(address, value);
    return;
  }
  if (!lua_istable(L, index) || (type.kind != Kind::kList && type.kind != Kind::kMap)) return;
  // Clears the table, keeping its identity, then fills it as a fresh push would.
  lua_pushnil(L);
  // Every turn starts again from a nil key and so finds whichever entry comes first. The value is
  // popped, nil is stored under the key, which consumes both, and another nil is pushed to begin
  // the next turn.
  while (lua_next(L, index)) {
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_rawset(L, index);
    lua_pushnil(L);
  }
  Push(L, type, value);
  for (lua_pushnil(L); lua_next(L, -2);) {
    // lua_rawset consumes a key and a value, yet lua_next needs the key to go on. The stack goes
    // from key, value to key, value, key, then to key, key, value, and the store leaves one key
    // behind.
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, index);
  }
  lua_pop(L, 1);
}

void Push(lua_State* L, const Type& type, void* value) {
  switch (type.kind) {
    case Kind::kBool:
      return lua_pushboolean(L, As<bool>(value));
    case Kind::kInteger:
    case Kind::kEnum:
      return lua_pushinteger(L, type.ReadInteger(value));
    case Kind::kFloat:
      return lua_pushnumber(L, type.ReadFloat(value));
    case Kind::kString:
      lua_pushlstring(L, As<std::string>(value).data(), As<std::string>(value).size());
      return;
    case Kind::kStruct:
      if (&type == &TypeOf<LuaValue>()) return PushLuaValue(L, As<LuaValue>(value));
      // The script gets a copy, so what it changes there does not reach `value`.
      return type.copy(PushBox(L, type.GetClass(), type).Content(), value);
    case Kind::kRef:
      return PushEntity(L, As<Handle>(value));
    case Kind::kShared:
      return PushShared(L, type.GetClass(), type.shared->get(value));
    case Kind::kList:
      return PushList(L, type, value);
    case Kind::kMap:
      return PushMap(L, type, value);
    case Kind::kOptional:
      if (void* content = type.optional->find(value)) return Push(L, *type.element, content);
      return lua_pushnil(L);
    case Kind::kCallback:
      return PushCallback(L, type, value);
    case Kind::kRoutine:
      // The routine is moved out of `value`, so it can be handed over only once.
      return PushRoutine(L, std::move(As<Routine>(value)));
    case Kind::kClass:
      return As<const ClassInfo*>(value) ? PushClass(L, *As<const ClassInfo*>(value)) : lua_pushnil(L);
    case Kind::kValue:
      return Push(L, As<Value>(value));
    case Kind::kEvent:
      throw Error("an event can only be a field");
  }
}

void Push(lua_State* L, const Value& value) {
  // Nested values come through here too, so the room is asked for anew each time.
  luaL_checkstack(L, kStackRoom, nullptr);
  value.GetType() ? Push(L, *value.GetType(), value.Data()) : lua_pushnil(L);
}

std::string DescribeMismatch(lua_State* L, int index, const Type& expected) {
  std::string given = lua_isnone(L, index) ? "nothing" : luaL_typename(L, index);
  // The later tests replace the plain type name with something more telling: an entity that is
  // gone is called "a destroyed" one of its class, and a number is quoted, as in "not the number
  // 2.5".
  if (Box* box = ToBox(L, index)) given = (box->Address() ? "" : "a destroyed ") + box->boxedClass->name;
  if (lua_type(L, index) == LUA_TNUMBER) given = fmt::format("the number {}", lua_tonumber(L, index));
  return fmt::format("must be {}, not {}", expected.Name(), given);
}

}  // namespace kiln::lua
