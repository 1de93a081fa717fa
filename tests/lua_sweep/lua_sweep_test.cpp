#include <fmt/format.h>

#include "kiln/object/component.h"
#include "kiln/object/scene_object.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;

std::string_view FormOf(const Member& member) {
  switch (member.form) {
    case Member::Form::kMethod:
      return "method";
    case Member::Form::kConstant:
      return "constant";
    default:
      return "data";
  }
}

int MostParameters(const Member& member) {
  size_t most = 0;
  for (const Function& overload : member.overloads) most = std::max(most, overload.parameters.size());
  return static_cast<int>(most);
}

/// Whether every overload's first input is a number, a text, an enumerator or an object, none of which a table can be.
bool RefusesATable(const Member& member) {
  constexpr Kind kNoTable[] = {Kind::kInteger, Kind::kFloat, Kind::kEnum, Kind::kString, Kind::kRef};
  return !member.overloads.empty() && std::ranges::all_of(member.overloads, [&](const Function& overload) {
    const auto input = std::ranges::find_if(overload.parameters, &Parameter::isInput);
    return input != overload.parameters.end() && std::ranges::find(kNoTable, input->type->kind) != std::end(kNoTable);
  });
}

/// What sweep.lua needs to know of a class, as a Lua table: its members, its own and its bases', with how many
/// arguments each takes at most.
std::string Description(const ClassInfo& type, int& members) {
  std::string text;
  for (const ClassInfo* level = &type; level; level = level->base) {
    for (const Member& member : level->members) {
      if (!(member.flags & kScript) || type.Find(member.name) != &member) continue;
      text += fmt::format(
          "{{name = {}, fullName = {}, form = \"{}\", isStatic = {}, parameters = {}, refusesTable = {}, "
          "inherited = {}}},\n",
          LuaEnvironment::Quote(member.name), LuaEnvironment::Quote(member.FullName()), FormOf(member), member.isStatic,
          MostParameters(member), RefusesATable(member), level != &type);
      ++members;
    }
  }
  const Member* instance = type.Find("Instance");
  return fmt::format(
      "{{name = {}, isEntity = {}, isComponent = {}, isSceneObject = {}, hasConstructor = {}, "
      "constructorParameters = {}, hasInstance = {}, members = {{\n{}}}}}",
      LuaEnvironment::Quote(type.name), type.category == ClassInfo::Category::kEntity, type.IsA(ClassOf<Component>()),
      type.IsA(ClassOf<SceneObject>()), !type.constructor.overloads.empty(), MostParameters(type.constructor),
      instance && instance->isStatic && (instance->flags & kScript), text);
}

/// A new instance of a record class that scripts cannot make themselves; nothing when C++ cannot either.
Value NewRecord(const ClassInfo& type) {
  if (type.category != ClassInfo::Category::kRecord || !type.createShared || !type.sharedType) return {};
  Value record = Value::Blank(*type.sharedType);
  type.sharedType->shared->set(record.Data(), type.createShared());
  return record;
}

/// Runs in a folder deep in the test's own, since a relative name that a call takes ("x", "Assets/../../etc") may
/// become a file.
class LuaSweep : public test::EngineTest {
 protected:
  LuaSweep() : outside_(std::filesystem::current_path()) {
    std::filesystem::create_directories(folder / "work/in/here");
    std::filesystem::current_path(folder / "work/in/here");
  }
  ~LuaSweep() override { std::filesystem::current_path(outside_); }

 private:
  const Path outside_;
};

// Every exported member, called from Lua with nil, numbers for texts, texts for objects, tables, functions, too few and
// too many arguments, a destroyed object as self and as an argument: each call fails with a Lua error or does its work,
// and a wrong self always fails. A crash, a hang, a leak or a sanitizer report fails the whole program.
//
// Nothing is left out. Application.Quit only sets the exit code that the player's loop reads; nothing that a script
// can call waits for the network or a person.
TEST_F(LuaSweep, WrongArgumentsAndDestroyedObjectsRaiseErrors) {
  Lua().Run(kiln::ReadFile(SWEEP_SCRIPT), "sweep.lua");
  int classes = 0;
  int members = 0;
  int64_t calls = 0;
  for (const ClassInfo* type : AllClasses()) {
    if (!type->isExported) continue;
    SCOPED_TRACE(type->name);
    const std::string description = Description(*type, members);
    Lua().Globals().Set("SweepRecord", NewRecord(*type));
    calls += std::stoll(Eval(fmt::format("return Sweep({})", description)));
    ++classes;
    Step();
    // What the frame logged may be refusals, but no failure of the library beneath.
    for (const std::string& logged : TakeErrors()) {
      EXPECT_EQ(Lua().Globals().Get("IsLibraryFailure").Call({logged}).at(0).As<bool>(), false) << logged;
    }
    // Log's own members may have turned it off.
    Log::SetEnabled(true);
    Log::SetEchoed(std::getenv("PLUMWICK_TEST_LOG") != nullptr);
  }
  const std::string faults = Eval("return table.concat(Faults, '\\n')");
  EXPECT_EQ(faults, "");
  fmt::print("swept {} classes and {} members in {} calls; {} classes had a live object to call\n", classes, members,
             calls, Eval("return #Live"));
}

}  // namespace
