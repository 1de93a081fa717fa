/*
 * Forwards work to the CoroutineRunner made in the constructor. Lists and tables are first wrapped
 * in a routine and started there, which gives the caller a handle, whereas queued actions wait for
 * the runner's update.
 */
#include "core/routines/coroutine_manager.h"

namespace plumwick {

using namespace kiln;

CoroutineManager::CoroutineManager() {
  const Ref<SceneObject> object = SceneObject::Create("CoroutineRunner");
  m_Hoster = object->AddComponent<CoroutineRunner>();
  object->KeepAcrossScenes();
}

RoutineHandle CoroutineManager::DoAction(CoroutineRunner::Actions actions) {
  return m_Hoster->StartRoutine(CoroutineRunner::ActionOneByOne(std::move(actions)));
}

RoutineHandle CoroutineManager::DoActionWithDelay(CoroutineRunner::Actions actions, float delay) {
  return m_Hoster->StartRoutine(CoroutineRunner::ActionOneByOneWithDelay(std::move(actions), delay));
}

// Does not clear the singleton's slot: Instance keeps returning this disposed object until Release
// is called.
void CoroutineManager::Dispose() {
  if (m_Hoster) m_Hoster->Destroy();
}

void CoroutineManager::Describe(Class<CoroutineManager>& c) {
  // Scripts get two forms of DoAction, which differ in their argument: a ready routine, or a table
  // of functions.
  c.Constructor<>()
      .Constant("MaxRunningCoroutinesCount", MaxRunningCoroutinesCount)
      .StaticProperty("Instance", &CoroutineManager::Instance)
      .Static("Release", &CoroutineManager::Release)
      .Method("DoAction", [](CoroutineManager& self, Routine routine) { return self.DoAction(std::move(routine)); })
      .Names({"routine"})
      // A script's own table, read at each step: actions that it adds on the way run too.
      .Method("DoAction",
              [](CoroutineManager& self, LuaValue actions) {
                // TableOneByOne returns a Routine, which selects the DoAction overload that starts
                // it on the runner. A value that is no table throws here, before anything starts.
                return self.DoAction(CoroutineRunner::TableOneByOne(std::move(actions)));
              })
      .Names({"actions"})
      .Method("DoActionWithDelay",
              [](CoroutineManager& self, LuaValue actions, float delay) {
                return self.DoAction(CoroutineRunner::TableOneByOneWithDelay(std::move(actions), delay));
              })
      .Names({"actions", "delay"})
      .Method("QueueAction", &CoroutineManager::QueueAction)
      .Names({"queueName", "action"})
      .Method("ImmediateAction", &CoroutineManager::ImmediateAction)
      .Names({"action"})
      .Method("ClearQueue", &CoroutineManager::ClearQueue)
      .Names({"queueName"})
      .Method("Dispose", &CoroutineManager::Dispose);
}

KILN_CLASS(CoroutineManager);

}  // namespace plumwick
