#include "kiln/script/bindings.h"

#include "kiln/script/views.h"
#include "kiln/system/text.h"

namespace kiln::lua {
namespace {

/// Where the metatable of a class's table keeps its ClassInfo.
char classKey;

/// The one thing that a script may ask of a destroyed entity.
constexpr std::string_view kIsAlive = "isAlive";

constexpr int kNoMatch = -1;

/// The thread of the innermost script whose call into C++ is running, for CallerLocation.
lua_State* caller = nullptr;

/// Notes the calling script for as long as its call runs, nested calls included.
class CallingScript {
 public:
  explicit CallingScript(lua_State* L) : outer_(std::exchange(caller, L)) {}
  CallingScript(const CallingScript&) = delete;
  ~CallingScript() { caller = outer_; }

 private:
  lua_State* outer_;
};

template <class T>
const T& Upvalue(lua_State* L, int number) {
  return *static_cast<const T*>(lua_touserdata(L, lua_upvalueindex(number)));
}

void PushClosure(lua_State* L, lua_CFunction function, const void* upvalue) {
  lua_pushlightuserdata(L, const_cast<void*>(upvalue));
  lua_pushcclosure(L, function, 1);
}

const Member* FindExported(const ClassInfo& type, std::string_view name) {
  const Member* member = type.Find(name);
  return member && (member->flags & kScript) ? member : nullptr;
}

std::string_view KeyName(lua_State* L) { return lua_type(L, 2) == LUA_TSTRING ? ToStringView(L, 2) : "?"; }

// Calls

/// One attempt to call one overload with the arguments from `first` on.
class Invocation {
 public:
  Invocation(lua_State* state, const Function& function, int first) : L(state), function_(function), next_(first) {}

  /// An exact fit also leaves no parameter without an argument or a default, and a sole overload ignores extra ones.
  bool ReadArguments(Fit fit, bool allowsExtra) {
    const int top = lua_gettop(L);
    const auto last =
        std::ranges::find_if(function_.parameters.rbegin(), function_.parameters.rend(), &Parameter::isInput);
    const Parameter* lastInput = last == function_.parameters.rend() ? nullptr : &*last;
    for (const Parameter& parameter : function_.parameters) {
      void* argument = arguments_[count_] = temporaries_.Make(*parameter.type);
      if (parameter.isInput) {
        const bool isRest = &parameter == lastInput && fit == Fit::kLoose && TakesTheRest(parameter, top);
        if (isRest) {
          ReadTheRest(*parameter.type, argument, top);
        } else if (!ReadArgument(parameter, argument, fit, top)) {
          return false;
        }
        given_[count_] = next_++;
      }
      ++count_;
    }
    return allowsExtra || next_ > top;
  }

  /// Pushes the result, then the outputs, and gives their number.
  int Run(void* self) {
    void* result = function_.result ? temporaries_.Make(*function_.result) : nullptr;
    function_.Invoke(self, arguments_, result);
    for (size_t i = 0; i < count_; ++i) {
      if (function_.parameters[i].isChangedInPlace)
        WriteBack(L, given_[i], *function_.parameters[i].type, arguments_[i]);
    }
    int results = 0;
    if (result) {
      Push(L, *function_.result, result);
      ++results;
    }
    for (size_t i = 0; function_.hasOutputs && i < count_; ++i) {
      if (!function_.parameters[i].isOutput) continue;
      Push(L, *function_.parameters[i].type, arguments_[i]);
      ++results;
    }
    return results;
  }

  /// After ReadArguments has failed on an argument.
  std::string DescribeFault(int first) const {
    return fmt::format("argument {} {}", next_ - first + 1,
                       DescribeMismatch(L, next_, *function_.parameters[count_].type));
  }

 private:
  bool ReadArgument(const Parameter& parameter, void* argument, Fit fit, int top) {
    if (!function_.defaults.empty() && function_.defaults[count_] && lua_isnoneornil(L, next_)) {
      return function_.defaults[count_]->ConvertTo(*parameter.type, argument);
    }
    if (fit == Fit::kExact && next_ > top) return false;
    if (!Read(L, next_, *parameter.type, argument, fit)) return false;
    if (!parameter.isRequired) return true;
    Box* box = ToBox(L, next_);
    return box && box->Address();
  }

  /// A last parameter that is a list of any values may be given as the values themselves, one argument each: so
  /// Track("level", 3, "ok") is Track("level", {3, "ok"}). A lone table, or nothing where there is a default, is read
  /// as usual.
  bool TakesTheRest(const Parameter& parameter, int top) const {
    if (parameter.type->kind != Kind::kList || parameter.type->element->kind != Kind::kValue) return false;
    if (next_ == top && (lua_istable(L, next_) || IsView(next_))) return false;
    const bool hasDefault = !function_.defaults.empty() && function_.defaults[count_];
    return !(hasDefault && next_ > top);
  }

  bool IsView(int index) const {
    if (!PushSnapshotOfView(L, index)) return false;
    lua_pop(L, 1);
    return true;
  }

  void ReadTheRest(const Type& list, void* target, int top) {
    const int count = std::max(top - next_ + 1, 0);
    list.list->resize(target, static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      Value element;
      Read(L, next_ + i, TypeOf<Value>(), &element);
      list.list->set(target, static_cast<size_t>(i), &element);
    }
    next_ = std::max(top, next_);
  }

  lua_State* const L;
  const Function& function_;
  int next_;
  size_t count_ = 0;
  void* arguments_[Temporaries::kMostValues];
  int given_[Temporaries::kMostValues];  ///< Where on the stack each input was read from.
  Temporaries temporaries_;
};

[[noreturn]] void ThrowNoOverload(const Member& method) {
  std::vector<std::string> forms;
  for (const Function& overload : method.overloads) {
    std::vector<std::string> inputs;
    for (const Parameter& parameter : overload.parameters) {
      if (parameter.isInput) inputs.push_back(parameter.type->Name());
    }
    forms.push_back("(" + Join(inputs, ", ") + ")");
  }
  throw Error("{}: the arguments must be {}", method.FullName(), Join(forms, " or "));
}

int TryOverloads(lua_State* L, const Member& method, void* self, int first) {
  for (const Fit fit : {Fit::kExact, Fit::kLoose}) {
    for (const Function& overload : method.overloads) {
      Invocation invocation(L, overload, first);
      if (invocation.ReadArguments(fit, false)) return invocation.Run(self);
    }
  }
  return kNoMatch;
}

/// The short way for a function of plain numbers, when the arguments are such numbers too. Anything else goes the long
/// way, which also explains what is wrong.
int CallNumeric(lua_State* L, const Function& function, void* self, int first) {
  const size_t count = function.parameters.size();
  double arguments[Temporaries::kMostValues];
  if (count > std::size(arguments) || !function.defaults.empty()) return kNoMatch;
  for (size_t i = 0; i < count; ++i) {
    const int index = first + static_cast<int>(i);
    const Type& type = *function.parameters[i].type;
    const int luaType = lua_type(L, index);
    if (type.kind == Kind::kBool) {
      if (luaType != LUA_TBOOLEAN) return kNoMatch;
      arguments[i] = lua_toboolean(L, index);
    } else if (luaType != LUA_TNUMBER) {
      return kNoMatch;
    } else if (type.kind == Kind::kInteger) {
      int isWhole = 0;
      const lua_Integer number = lua_tointegerx(L, index, &isWhole);
      int64_t narrowed = 0;
      if (!isWhole || !type.WriteInteger(&narrowed, number)) return kNoMatch;
      arguments[i] = static_cast<double>(number);
    } else {
      arguments[i] = lua_tonumber(L, index);
    }
  }
  const double result = function.numericThunk(function.target, self, arguments);
  if (!function.result) return 0;
  switch (function.result->kind) {
    case Kind::kBool:
      lua_pushboolean(L, result != 0);
      break;
    case Kind::kInteger:
      lua_pushinteger(L, static_cast<lua_Integer>(result));
      break;
    default:
      lua_pushnumber(L, result);
  }
  return 1;
}

int CallFrom(lua_State* L, const Member& method, void* self, int first) {
  if (method.overloads.size() == 1 && method.overloads.front().numericThunk) {
    const int results = CallNumeric(L, method.overloads.front(), self, first);
    if (results != kNoMatch) return results;
  }
  if (method.overloads.size() > 1) {
    const int results = TryOverloads(L, method, self, first);
    if (results == kNoMatch) ThrowNoOverload(method);
    return results;
  }
  Invocation invocation(L, method.overloads.front(), first);
  if (!invocation.ReadArguments(Fit::kLoose, true)) {
    throw Error("{}: {}", method.FullName(), invocation.DescribeFault(first));
  }
  return invocation.Run(self);
}

int CallMethod(lua_State* L) {
  const CallingScript calling(L);
  const Member& method = Upvalue<Member>(L, 1);
  return method.isStatic ? CallFrom(L, method, nullptr, 1) : CallFrom(L, method, SelfFor(L, 1, method), 2);
}

/// Values of different classes are unequal, which is no error.
int CallEquality(lua_State* L) {
  const int results = TryOverloads(L, Upvalue<Member>(L, 1), nullptr, 1);
  return results == kNoMatch ? 0 : results;
}

int Construct(lua_State* L) {
  const ClassInfo& type = Upvalue<ClassInfo>(L, 1);
  if (type.constructor.overloads.empty()) throw Error("{} has no constructor", type.name);
  return CallFrom(L, type.constructor, nullptr, 2);
}

// Fields and properties. The object is at 1, the key at 2 and a new value at 3.

int GetMember(lua_State* L, const Member& member) {
  void* self = SelfFor(L, 1, member);
  if (IsViewed(member)) {
    PushView(L, member, 1);
  } else if (member.form == Member::Form::kField) {
    Push(L, *member.type, member.AddressIn(self));
  } else {
    Temporaries temporaries;
    void* value = temporaries.Make(*member.type);
    member.Get(self, value);
    Push(L, *member.type, value);
  }
  return 1;
}

int SetMember(lua_State* L, const Member& member) {
  if (!member.IsWritable()) throw Error("{} is read-only", member.FullName());
  if ((member.flags & kNotNil) && lua_isnil(L, 3)) throw Error("{} may not be nil", member.FullName());
  // What the setter takes, which may be more than the getter gives.
  const Type& type = member.form == Member::Form::kProperty ? *member.setter.parameters[0].type : *member.type;
  Temporaries temporaries;
  void* value = temporaries.Make(type);
  if (!Read(L, 3, type, value)) throw Error("{} {}", member.FullName(), DescribeMismatch(L, 3, type));
  member.Set(SelfFor(L, 1, member), value);
  return 0;
}

// Instances. The first upvalue caches, by name, a function for each method and the Member of anything else.

/// Pushes the cache's entry for the key and gives its Lua type.
int LookUp(lua_State* L) {
  lua_pushvalue(L, 2);
  const int cached = lua_rawget(L, lua_upvalueindex(1));
  if (cached != LUA_TNIL) return cached;

  const Member* member = FindExported(Upvalue<ClassInfo>(L, 2), KeyName(L));
  if (!member) return LUA_TNIL;
  lua_pushlightuserdata(L, const_cast<Member*>(member));
  if (member->form == Member::Form::kMethod) lua_pushcclosure(L, Guard<CallMethod>, 1);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, lua_upvalueindex(1));
  return lua_type(L, -1);
}

int IndexInstance(lua_State* L) {
  const int found = LookUp(L);
  if (found == LUA_TLIGHTUSERDATA) return GetMember(L, *static_cast<const Member*>(lua_touserdata(L, -1)));
  if (found == LUA_TNIL && KeyName(L) == kIsAlive) {
    Box* box = ToBox(L, 1);
    lua_pushboolean(L, box && box->Address());
  }
  return 1;
}

int AssignInstance(lua_State* L) {
  if (LookUp(L) != LUA_TLIGHTUSERDATA) {
    throw Error("{} has no field \"{}\" to set", Upvalue<ClassInfo>(L, 2).name, KeyName(L));
  }
  return SetMember(L, *static_cast<const Member*>(lua_touserdata(L, -1)));
}

// Classes. Functions are stored in the class's table once used, so later calls find them at once.

int IndexClass(lua_State* L) {
  const Member* member = FindExported(Upvalue<ClassInfo>(L, 1), KeyName(L));
  if (!member) return 0;
  if (member->form != Member::Form::kMethod) return member->isStatic ? GetMember(L, *member) : 0;
  luaL_checktype(L, 1, LUA_TTABLE);
  PushClosure(L, Guard<CallMethod>, member);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, 1);
  return 1;
}

/// A script may keep things of its own in a class's table, and replace its functions.
int AssignClass(lua_State* L) {
  const Member* member = FindExported(Upvalue<ClassInfo>(L, 1), KeyName(L));
  if (member && member->form != Member::Form::kMethod) return SetMember(L, *member);
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_rawset(L, 1);
  return 0;
}

int Next(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  return lua_next(L, 1) ? 2 : 0;
}

/// Yields functions, events, constants and what scripts have added, but no field or property: a copy would go stale.
int ClassPairs(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushcfunction(L, Next);
  lua_newtable(L);
  const int copy = lua_gettop(L);
  for (const ClassInfo* level = &Upvalue<ClassInfo>(L, 1); level; level = level->base) {
    for (const Member& member : level->members) {
      const bool isEvent = member.form == Member::Form::kField && member.type->kind == Kind::kEvent;
      if (!isEvent && member.form != Member::Form::kMethod && member.form != Member::Form::kConstant) continue;
      lua_getfield(L, 1, member.name.c_str());
      lua_setfield(L, copy, member.name.c_str());
    }
  }
  for (lua_pushnil(L); lua_next(L, 1); lua_rawset(L, copy)) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
  }
  return 2;
}

void SetName(lua_State* L, const ClassInfo& type) {
  for (const char* field : {"__name", "__metatable"}) {
    lua_pushstring(L, type.name.c_str());
    lua_setfield(L, -2, field);
  }
}

}  // namespace

void* SelfFor(lua_State* L, int index, const Member& member) {
  if (member.isStatic) return nullptr;
  Box* box = ToBox(L, index);
  void* address = box ? box->Address() : nullptr;
  if (void* self = address ? Instance{box->boxedClass, address}.As(*member.owner) : nullptr) return self;
  if (box && !address) throw Error("{}: the {} has been destroyed", member.FullName(), box->boxedClass->name);
  throw Error("{} needs a {} to act on; call a method with ':'", member.FullName(), member.owner->name);
}

void PushNewInstanceMetatable(lua_State* L, const ClassInfo& type) {
  luaL_checkstack(L, LUA_MINSTACK, nullptr);
  lua_newtable(L);
  SetName(L, type);

  constexpr luaL_Reg kAccessors[] = {{"__index", Guard<IndexInstance>}, {"__newindex", Guard<AssignInstance>}, {}};
  lua_newtable(L);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  luaL_setfuncs(L, kAccessors, 2);

  for (const ClassInfo* level = &type; level; level = level->base) {
    for (const Member& member : level->members) {
      if (!member.name.starts_with("__") || type.Find(member.name) != &member) continue;
      PushClosure(L, member.name == "__eq" ? Guard<CallEquality> : Guard<CallMethod>, &member);
      lua_setfield(L, -2, member.name.c_str());
    }
  }
}

void PushClass(lua_State* L, const ClassInfo& type) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &type) != LUA_TNIL) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_createtable(L, 0, 7);
  SetName(L, type);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  lua_rawsetp(L, -2, &classKey);

  constexpr luaL_Reg kOperators[] = {{"__index", Guard<IndexClass>},
                                     {"__newindex", Guard<AssignClass>},
                                     {"__call", Guard<Construct>},
                                     {"__pairs", Guard<ClassPairs>},
                                     {}};
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&type));
  luaL_setfuncs(L, kOperators, 1);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &type);
}

const ClassInfo* ToClass(lua_State* L, int index) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &classKey);
  const auto* type = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return type;
}

void OpenBindings(lua_State* L) {
  OpenBoxes(L);
  OpenViews(L);
  for (const ClassInfo* type : AllClasses()) {
    if (!type->isExported) continue;
    PushClass(L, *type);
    // A class named "Outer.Inner" is a member of Outer's table, as scripts write it.
    const size_t dot = type->name.rfind('.');
    const ClassInfo* outer = dot == std::string::npos ? nullptr : FindClass(type->name.substr(0, dot));
    if (!outer || !outer->isExported) {
      lua_setglobal(L, type->name.c_str());
      continue;
    }
    PushClass(L, *outer);
    lua_insert(L, -2);
    lua_pushstring(L, type->name.substr(dot + 1).c_str());
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
}

}  // namespace kiln::lua

namespace kiln {

std::string LuaEnvironment::CallerLocation() {
  if (!lua::caller) return {};
  luaL_where(lua::caller, 1);
  std::string where(lua::ToStringView(lua::caller, -1));
  lua_pop(lua::caller, 1);
  return where;
}

}  // namespace kiln
