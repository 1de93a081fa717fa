/*
 * Takes a component through creation, switching on and off, routines, delayed calls, messages by
 * name and teardown. Changes of state set a flag and then go through Reconcile, which compares
 * what the flags ask for with what has been done and makes the callbacks still owed. Destruction
 * takes the same path, so OnDisable comes before OnTeardown and the handle is retired last.
 * Callbacks may call back in here, so state is written before they run.
 */
#include "kiln/object/component.h"

#include "kiln/object/scene_object.h"
#include "kiln/object/world.h"
#include "kiln/reflect/class.h"
#include "kiln/routine/routine_scheduler.h"
#include "kiln/system/log.h"

namespace kiln {

using detail::World;

Transform& Component::GetTransform() const { return object_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  isEnabled_ = enabled;
  Reconcile();
}

void Component::Reconcile() {
  if (stage_ == Stage::kUnborn && MayRun()) {
    stage_ = Stage::kCreating;
    Guarded([this] { OnCreate(); });
    // OnCreate may destroy this component, which leaves the stage at kTornDown; that must not turn
    // back into kCreated.
    if (stage_ == Stage::kCreating) stage_ = Stage::kCreated;
  }
  if (!MayRun()) StopRoutines();

  // During OnCreate the stage is kCreating, so a SetEnabled(false) made there just stores the
  // flag; it is read here afterwards, and OnEnable is not called.
  const bool shouldRun = stage_ == Stage::kCreated && isEnabled_ && MayRun();
  if (shouldRun == isRunning_) return;
  // Set before the callback, so that an OnEnable that calls SetEnabled(false) gets its OnDisable
  // from the nested call.
  isRunning_ = shouldRun;
  if (shouldRun) {
    Service<World>().Enlist(*this);
    Guarded([this] { OnEnable(); });
  } else {
    Service<World>().Delist(*this);
    Guarded([this] { OnDisable(); });
  }
}

void Component::Skip(Step step) {
  skippedSteps_ |= 1 << step;
  Service<World>().Delist(*this, step);
}

void Component::TearDown() {
  // A component that never became active is still kUnborn and gets no OnTeardown.
  const Stage stage = std::exchange(stage_, Stage::kTornDown);
  if (stage == Stage::kCreating || stage == Stage::kCreated) Guarded([this] { OnTeardown(); });
}

void Component::DestroyNow() {
  if (std::exchange(isDying_, true)) return;
  // With isDying_ set MayRun is false, so this stops the routines and, if the component was
  // running, calls OnDisable.
  Reconcile();
  TearDown();
  std::erase(object_->components_, this);
  Service<World>().NoteTreeChange();
  Retire();
}

// Leaves isEnabled_ out: a disabled component on an active object still gets OnCreate and keeps
// its routines.
bool Component::MayRun() const { return !isDying_ && object_->IsActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!MayRun()) {
    LogError("A routine cannot start on \"{}\", which is inactive", object_->Name());
    routine = {};
  }
  // Set before Start, because the routine's first step runs inside it and may call StopRoutines.
  hasRoutines_ = true;
  return Service<RoutineScheduler>().Start(GetHandle(), std::move(routine));
}

void Component::StopRoutines() {
  if (std::exchange(hasRoutines_, false)) Service<RoutineScheduler>().StopAllOf(GetHandle());
}

void Component::CallLater(Action action, float seconds) {
  Service<RoutineScheduler>().CallLater(GetHandle(), seconds, {}, std::move(action));
}

void Component::CallLater(const std::string& method, float seconds) {
  // The method is looked up when the call falls due, not now, so a wrong name is logged only then.
  Service<RoutineScheduler>().CallLater(GetHandle(), seconds, method, [this, method] {
    if (!ReceiveMessage(method, {})) LogError("{} has no method \"{}\" to call later", GetClass().name, method);
  });
}

void Component::CancelCalls(const std::string& method) { Service<RoutineScheduler>().CancelCalls(GetHandle(), method); }

bool Component::ReceiveMessage(std::string_view method, const Value& argument) {
  const Member* member = GetClass().Find(method);
  if (!member || !(member->flags & kMessage)) return false;

  void* self = member->isStatic ? nullptr : Instance::Of(*this).As(*member->owner);
  // One-parameter overloads go first: given 5, Hit(int) is chosen over Hit(), while a method that
  // has only Hit() is called without the argument.
  for (const size_t arity : {1, 0}) {
    for (const Function& overload : member->overloads) {
      if (overload.parameters.size() != arity) continue;
      const Value converted = arity == 1 ? Value::Blank(*overload.parameters[0].type) : Value();
      if (arity == 1 && !argument.ConvertTo(*converted.GetType(), converted.Data())) continue;
      if (arity == 1 && overload.parameters[0].isRequired && !converted.HasValue()) continue;
      void* const arguments[] = {converted.Data()};
      overload.Invoke(self, arguments, nullptr);
      return true;
    }
  }
  throw Error("the message {} cannot take {}", member->FullName(),
              argument.GetType() ? "a " + argument.GetType()->Name() : "no argument");
}

void Component::Describe(Class<Component>& c) {
  c.Summary(
      "What every component has: its object, its transform, its routines (this:StartRoutine(fn)) and its delayed "
      "calls; in a behaviour's script, this is one");
  c.Base<Entity>()
      .Property("enabled", &Component::IsEnabled, &Component::SetEnabled, kSaved | kScript)
      .Property("isActiveAndEnabled", &Component::IsActiveAndEnabled)
      .Property("sceneObject", &Component::Object)
      .NeverNil()
      .Property("transform", &Component::GetTransform)
      .NeverNil()
      .Method("GetComponent", [](Component& self, const ClassInfo* type) { return self.Object().GetComponent(*type); })
      .Names({"type"})
      .GivesTheClassAsked()
      .Method("StartRoutine", &Component::StartRoutine)
      .Names({"routine"})
      .Method("StopRoutines", &Component::StopRoutines)
      .Method("CallLater", [](Component& self, Action action, float seconds) { self.CallLater(action, seconds); })
      .Names({"action", "seconds"})
      .Method("CallLater", [](Component& self, std::string method, float seconds) { self.CallLater(method, seconds); })
      .Names({"method", "seconds"})
      .Method("CancelCalls", &Component::CancelCalls)
      .Names({"method"})
      .Defaults("");
}

KILN_CLASS(Component);

}  // namespace kiln
