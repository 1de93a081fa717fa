#include "app/lua_annotations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "kiln/reflect/class_info.h"
#include "kiln/script/lua_environment.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

/// The annotation class that stands for every event, since the bindings give them all the same two methods.
constexpr char kEventClass[] = "ScriptEvent";

constexpr char kPreamble[] = R"(---@meta
-- What Plumwick gives its scripts: every exported class, enumeration and table, made from the class descriptions by
-- `plumwick --lua-annotations FILE`. A language server reads it for completion and checks; nothing loads it at run
-- time. A parameter named like a keyword of Lua gets a trailing underscore (end_); one of a function type is numbered.

---An event of the host. A handler is called with the event's arguments; one added twice is called twice.
---@class ScriptEvent
local ScriptEvent = {}

---@param handler function
function ScriptEvent:Add(handler) end

---@param handler function
function ScriptEvent:Remove(handler) end

---In the script of a LuaBehaviour or a LuaBehaviourMain: the component that runs it.
---@type LuaBehaviourBase
this = nil

---A host's frame functions, which its CommonMain module defines: the host binds them as they are once that module has
---run. Update(deltaTime, unscaledDeltaTime) runs each frame, LateUpdate() after the updates, FixedUpdate(fixedDeltaTime)
---at each fixed step. An error in one is logged each time it is called ("luaUpdate err : ...").
---@type fun(deltaTime: number, unscaledDeltaTime: number)?
Update = nil

---@type fun()?
LateUpdate = nil

---@type fun(fixedDeltaTime: number)?
FixedUpdate = nil

---The entry table that a host's GameMain module defines. The host calls Start() once the module has run,
---OnLevelWasLoaded(sceneName) after each scene load, and OnApplicationQuit() as the app ends.
---@class GameMain
---@field Start? fun()
---@field OnLevelWasLoaded? fun(sceneName: string)
---@field OnApplicationQuit? fun()
GameMain = nil

-- A behaviour's injections are globals of its script, and what a project's own modules add to the host's tables is
-- its own: declare both in a file of the project that begins with ---@meta, which the language server reads with the
-- rest:
--   ---@type Injection
--   beat = nil
)";

bool IsIdentifier(std::string_view name) {
  static const std::set<std::string_view> kKeywords = {
      "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
      "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || kKeywords.contains(name)) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

/// The expression that names a global class table: `Outer.Inner` where the outer table holds it, else the global.
std::string TablePath(const ClassInfo& type) {
  const size_t dot = type.name.rfind('.');
  const ClassInfo* outer = dot == std::string::npos ? nullptr : FindClass(type.name.substr(0, dot));
  if (outer && outer->isExported) return TablePath(*outer) + "." + type.name.substr(dot + 1);
  return IsIdentifier(type.name) ? type.name : "_ENV[" + LuaEnvironment::Quote(type.name) + "]";
}

std::string ClassName(const Type& type) {
  return type.classSlot && *type.classSlot ? (*type.classSlot)->name : std::string("any");
}

/// Wraps a function type before something is put after it.
std::string Grouped(const std::string& annotation) {
  return annotation.starts_with("fun(") ? "(" + annotation + ")" : annotation;
}

std::string Annotation(const Type& type);

std::string FunctionType(std::span<const Type* const> parameters, const Type* result) {
  std::string text = "fun(";
  for (size_t i = 0; i < parameters.size(); ++i) {
    text += fmt::format("{}arg{}: {}", i ? ", " : "", i + 1, Annotation(*parameters[i]));
  }
  text += ")";
  if (result) text += ": " + Annotation(*result);
  return text;
}

/// The type as a language server writes it.
std::string Annotation(const Type& type) {
  switch (type.kind) {
    case Kind::kBool:
    case Kind::kInteger:
    case Kind::kFloat:
    case Kind::kString:
      return type.Name();  // Kiln names its plain types as Lua does
    case Kind::kEnum:
    case Kind::kStruct:
    case Kind::kRef:
    case Kind::kShared:
      return ClassName(type);
    case Kind::kList:
      return Grouped(Annotation(*type.element)) + "[]";
    case Kind::kMap:
      return "table<" + Annotation(*type.key) + ", " + Annotation(*type.element) + ">";
    case Kind::kOptional:
      return Annotation(*type.element);
    case Kind::kCallback:
      return FunctionType(type.parameters, type.element);
    case Kind::kEvent:
      return kEventClass;
    case Kind::kRoutine:
      return "Routine";
    case Kind::kClass:
      return "table";
    case Kind::kValue:
      break;
  }
  return "any";
}

/// What an event's handlers are called with, as the description of its field.
std::string HandlersOf(const Type& type) {
  if (type.kind != Kind::kEvent) return {};
  std::vector<std::string> parameters;
  for (const Type* parameter : type.parameters) parameters.push_back(Annotation(*parameter));
  return parameters.empty() ? " Handlers get no arguments." : " Handlers get (" + Join(parameters, ", ") + ").";
}

bool MayBeNil(const Type& type) {
  return type.kind == Kind::kRef || type.kind == Kind::kShared || type.kind == Kind::kOptional ||
         type.kind == Kind::kCallback;
}

std::string Nilable(const Type& type) {
  const std::string annotation = Annotation(type);
  return MayBeNil(type) ? Grouped(annotation) + "?" : annotation;
}

/// The name that a generic function's class parameter and result take.
constexpr char kAskedClass[] = "T";

/// The result of a function that gives the class asked: one of them, or a list of them, as the language server
/// writes it.
std::string AskedClassResult(const Function& function) {
  if (function.result->kind == Kind::kList) return std::string(kAskedClass) + "[]";
  return function.isNeverNil ? kAskedClass : std::string(kAskedClass) + "?";
}

std::string ResultOf(const Function& function) {
  if (function.givesTheClassAsked) return AskedClassResult(function);
  return function.isNeverNil ? Annotation(*function.result) : Nilable(*function.result);
}

/// The parameters that a script passes, and the values that it gets back.
struct Signature {
  struct Input {
    std::string name;  ///< "arg1?" when it may be left out.
    std::string type;
    std::string description;
  };
  std::vector<Input> inputs;
  std::vector<std::pair<std::string, std::string>> results;  ///< Type; a name and a description where there are.
  bool takesTheRest = false;  ///< The last input, a list of any values, may be given as the values themselves.
  bool isGeneric = false;     ///< Its class parameter is `T`, and its result is a T.
};

/// What a reference parameter's description says of how it is handed over.
constexpr char kInOutNote[] = "Read, and given back after the result as the call left it.";
constexpr char kInPlaceNote[] = "The table or object passed holds what the call left in it.";
constexpr char kOutputNote[] = "Filled by the call: not passed.";

/// A parameter's name as Lua can have it: one that is a keyword of Lua ("end") gets a trailing underscore.
std::string ParameterName(const Function& function, size_t i) {
  if (i >= function.parameterNames.size()) return fmt::format("arg{}", i + 1);
  const std::string& name = function.parameterNames[i];
  if (IsIdentifier(name)) return name;
  return !name.empty() && IsIdentifier(name + "_") ? name + "_" : fmt::format("arg{}", i + 1);
}

Signature SignatureOf(const Function& function) {
  Signature signature;
  signature.isGeneric = function.givesTheClassAsked;
  if (function.result) signature.results.emplace_back(ResultOf(function), "");
  for (size_t i = 0; i < function.parameters.size(); ++i) {
    const Parameter& parameter = function.parameters[i];
    const std::string name = ParameterName(function, i);
    if (parameter.isOutput) {
      signature.results.emplace_back(Annotation(*parameter.type),
                                     fmt::format("{} {}", name, parameter.isInput ? kInOutNote : kOutputNote));
    }
    if (!parameter.isInput) continue;
    const bool hasDefault = i < function.defaults.size() && function.defaults[i].has_value();
    // A script may pass a routine that a helper made, or a function that waits with coroutine.yield.
    const bool isRoutine = parameter.type->kind == Kind::kRoutine;
    const bool isAskedClass = signature.isGeneric && parameter.type->kind == Kind::kClass;
    const std::string type = isRoutine              ? "Routine|fun()"
                             : isAskedClass         ? kAskedClass
                             : parameter.isRequired ? Annotation(*parameter.type)
                                                    : Nilable(*parameter.type);
    const char* note = parameter.isChangedInPlace ? kInPlaceNote : parameter.isOutput ? kInOutNote : "";
    signature.inputs.push_back({name + (hasDefault ? "?" : ""), type, note});
    signature.takesTheRest = parameter.type->kind == Kind::kList && parameter.type->element->kind == Kind::kValue;
  }
  return signature;
}

std::string OverloadType(const Signature& signature, const std::string& self) {
  std::vector<std::string> parameters;
  if (!self.empty()) parameters.push_back("self: " + self);
  for (const Signature::Input& input : signature.inputs) parameters.push_back(input.name + ": " + input.type);
  std::string text = "fun(" + Join(parameters, ", ") + ")";
  std::vector<std::string> results;
  for (const auto& [type, described] : signature.results) results.push_back(type);
  if (!results.empty()) text += ": " + Join(results, ", ");
  return text;
}

/// A constant's value as a Lua literal, when it is a plain one.
std::optional<std::string> Literal(const Value& value) {
  const Type* type = value.GetType();
  if (!type) return "nil";
  switch (type->kind) {
    case Kind::kBool:
      return *static_cast<const bool*>(value.Data()) ? "true" : "false";
    case Kind::kInteger:
    case Kind::kEnum:
      return std::to_string(type->ReadInteger(value.Data()));
    case Kind::kFloat: {
      const double number = type->ReadFloat(value.Data());
      if (!std::isfinite(number)) return std::nullopt;
      return fmt::format("{}", number);
    }
    case Kind::kString:
      return LuaEnvironment::Quote(*static_cast<const std::string*>(value.Data()));
    default:
      return std::nullopt;
  }
}

std::string FieldName(const std::string& name) {
  return IsIdentifier(name) ? name : "[" + LuaEnvironment::Quote(name) + "]";
}

void WriteEnum(const ClassInfo& type, std::string& out) {
  out += fmt::format("\n---@enum {}\n{} = {{\n", type.name, TablePath(type));
  for (const Member& member : type.members) {
    out += fmt::format("  {} = {},\n", FieldName(member.name), Literal(member.constant).value_or("nil"));
  }
  out += "}\n";
}

void WriteFunction(const ClassInfo& type, const Member& member, std::string& out) {
  if (!IsIdentifier(member.name)) return;  // Names a script could only index.
  const std::string self = member.isStatic ? "" : type.name;
  // The annotations' overloads cannot be generic, so a generic one is the function's own signature.
  const auto generic = std::ranges::find_if(member.overloads, &Function::givesTheClassAsked);
  const Function& lead = generic != member.overloads.end() ? *generic : member.overloads.front();
  const Signature first = SignatureOf(lead);
  out += "\n";
  for (const Function& overload : member.overloads) {
    if (&overload != &lead) out += "---@overload " + OverloadType(SignatureOf(overload), self) + "\n";
  }
  if (first.takesTheRest) {
    Signature spread = first;
    spread.inputs.back() = {"...", "any", ""};
    out += "---@overload " + OverloadType(spread, self) + "\n";
  }
  if (first.isGeneric) out += fmt::format("---@generic {}\n", kAskedClass);
  std::vector<std::string> names;
  for (const Signature::Input& input : first.inputs) {
    out += fmt::format("---@param {} {}{}{}\n", input.name, input.type, input.description.empty() ? "" : " ",
                       input.description);
    names.push_back(input.name.substr(0, input.name.find('?')));
  }
  for (const auto& [result, described] : first.results) {
    out += "---@return " + result + (described.empty() ? "" : " " + described) + "\n";
  }
  out += fmt::format("function {}{}{}({}) end\n", TablePath(type), member.isStatic ? "." : ":", member.name,
                     Join(names, ", "));
}

bool IsExported(const Member& member) { return (member.flags & kScript) != 0; }

/// A field or a property is nil only where it may be: not where scripts may not set it so, nor where its getter
/// never gives nil.
std::string FieldType(const Member& member) {
  if (!member.type) return "any";
  const bool isNeverNil = (member.flags & kNotNil) != 0 || member.getter.isNeverNil;
  return isNeverNil ? Annotation(*member.type) : Nilable(*member.type);
}

/// The metamethods that the language server knows as operators, by the name that it gives each.
constexpr std::pair<std::string_view, std::string_view> kOperators[] = {
    {"__add", "add"}, {"__sub", "sub"},   {"__mul", "mul"}, {"__div", "div"},       {"__mod", "mod"},
    {"__pow", "pow"}, {"__idiv", "idiv"}, {"__unm", "unm"}, {"__concat", "concat"}, {"__len", "len"}};

/// An operator of the class's own values: each overload whose first operand is one, as
/// `---@operator add(Vector3): Vector3`. An overload with another type first is an operator of that type, which the
/// language server cannot be told of here.
void WriteOperators(const ClassInfo& type, std::string& out) {
  for (const auto& [metamethod, name] : kOperators) {
    const Member* member = type.Find(metamethod);
    if (!member || member->owner != &type || !IsExported(*member)) continue;
    for (const Function& overload : member->overloads) {
      if (overload.parameters.empty() || !overload.result) continue;
      if (Annotation(*overload.parameters[0].type) != type.name) continue;
      const std::string operand =
          overload.parameters.size() > 1 ? "(" + Annotation(*overload.parameters[1].type) + ")" : "";
      out += fmt::format("---@operator {}{}: {}\n", name, operand, Annotation(*overload.result));
    }
  }
}

/// What a static field or property says of itself, so that an author reads it from the class.
constexpr char kStaticNote[] = " Static: read it from the class's table.";

void WriteClass(const ClassInfo& type, std::string& out) {
  out += "\n";
  if (!type.summary.empty()) out += "---" + type.summary + "\n";
  out += "---@class " + type.name;
  if (type.base) out += ": " + type.base->name;
  out += "\n";
  if (!type.base && type.category == ClassInfo::Category::kEntity) {
    out += "---@field isAlive boolean Whether it still exists: the one thing that may be asked of a destroyed one.\n";
  }
  std::vector<std::string> constants;
  for (const Member& member : type.members) {
    if (!IsExported(member)) continue;
    if (member.form == Member::Form::kConstant) {
      if (std::optional<std::string> literal = Literal(member.constant)) {
        constants.push_back(fmt::format("  {} = {},\n", FieldName(member.name), *literal));
        continue;
      }
    }
    if (member.form == Member::Form::kMethod) continue;
    out += fmt::format("---@field {} {}{}{}\n", FieldName(member.name), FieldType(member),
                       member.type ? HandlersOf(*member.type) : "", member.isStatic ? kStaticNote : "");
  }
  WriteOperators(type, out);
  for (const Function& make : type.constructor.overloads) {
    Signature signature = SignatureOf(make);
    signature.results = {{type.name, ""}};
    out += "---@overload " + OverloadType(signature, "") + "\n";
  }
  if (!type.isExported) return;  // Scripts meet its instances, but no global of that name.
  out += TablePath(type) + " = {" + (constants.empty() ? "" : "\n") + Join(constants, "") + "}\n";
  for (const Member& member : type.members) {
    if (IsExported(member) && member.form == Member::Form::kMethod) WriteFunction(type, member, out);
  }
}

}  // namespace

std::string LuaAnnotations() {
  std::string out = kPreamble;
  // By name, so an outer table always comes before the classes that it holds.
  for (const ClassInfo* type : AllClasses()) {
    if (type->category == ClassInfo::Category::kEnum || type->category == ClassInfo::Category::kOpenEnum) {
      WriteEnum(*type, out);
    } else {
      WriteClass(*type, out);
    }
  }
  return out;
}

}  // namespace plumwick
