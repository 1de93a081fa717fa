#include "content/loading/coroutine_executor.h"

namespace plumwick {

using namespace kiln;

namespace {

Ref<CoroutineExecutor> MakeExecutor() {
  return SceneObject::Create("CoroutineExecutor")->AddComponent<CoroutineExecutor>();
}

}  // namespace

Ref<CoroutineExecutor> CoroutineExecutor::Create(std::shared_ptr<const Operation> operation, Action callback) {
  const Ref<CoroutineExecutor> executor = MakeExecutor();
  executor->Do(std::move(operation), std::move(callback));
  return executor;
}

Ref<CoroutineExecutor> CoroutineExecutor::Create(Routine routine, Action callback) {
  const Ref<CoroutineExecutor> executor = MakeExecutor();
  executor->Do(std::move(routine), std::move(callback));
  return executor;
}

void CoroutineExecutor::Do(std::shared_ptr<const Operation> operation, Action callback) {
  DoneCallback = std::move(callback);
  StartRoutine(WaitFor(std::move(operation)));
}

void CoroutineExecutor::Do(Routine routine, Action callback) {
  DoneCallback = std::move(callback);
  // The routine runs in its own right, so that its end can be awaited like any operation.
  const RoutineHandle running = routine ? StartRoutine(std::move(routine)) : nullptr;
  StartRoutine(WaitFor(running));
}

Routine CoroutineExecutor::WaitFor(std::shared_ptr<const Operation> operation) {
  co_await operation;
  co_await Finish();
}

Routine CoroutineExecutor::Finish() {
  DoneCallback();
  Object().Destroy();
  co_await NextFrame();
}

void CoroutineExecutor::Describe(Class<CoroutineExecutor>& c) {
  c.Field("DoneCallback", &CoroutineExecutor::DoneCallback)
      .Static("Create", [](std::shared_ptr<const Operation> operation,
                           Action callback) { return Create(std::move(operation), std::move(callback)); })
      .Names({"operation", "callback"})
      .Static("Create",
              [](Routine routine, Action callback) { return Create(std::move(routine), std::move(callback)); })
      .Names({"routine", "callback"})
      .Method("Do", [](CoroutineExecutor& self, std::shared_ptr<const Operation> operation,
                       Action callback) { self.Do(std::move(operation), std::move(callback)); })
      .Names({"operation", "callback"})
      .Method("Do", [](CoroutineExecutor& self, Routine routine,
                       Action callback) { self.Do(std::move(routine), std::move(callback)); })
      .Names({"routine", "callback"});
}

KILN_CLASS(CoroutineExecutor);

}  // namespace plumwick
