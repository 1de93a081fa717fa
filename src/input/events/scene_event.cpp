/*
 * Raises an event in two rounds: first the methods a scene names, looked up by name at each call,
 * then the listeners that code added. The two lists are separate, and the listener methods touch
 * only the second.
 */
#include "input/events/scene_event.h"

namespace plumwick {

void SceneEvent::AddListener(kiln::Action listener) { listeners_.Add(listener); }

void SceneEvent::RemoveListener(const kiln::Action& listener) { listeners_.Remove(listener); }

void SceneEvent::RemoveAllListeners() { listeners_.Clear(); }

void SceneEvent::Invoke() {
  // Runs over a copy, so a called method may change `calls` without upsetting the loop; such a
  // change counts from the next Invoke.
  for (const SceneEventCall& call : std::vector(calls)) {
    if (!call.target) continue;
    if (!call.target->ReceiveMessage(call.method, {})) {
      // A missing method is logged and the remaining calls still run.
      kiln::LogError("{} has no method \"{}\" for an event to call", call.target->GetClass().name, call.method);
    }
  }
  listeners_.Raise();
}

void SceneEventCall::Describe(kiln::Class<SceneEventCall>& c) {
  c.Field("target", &SceneEventCall::target, kSaved | kScript)
      .Field("method", &SceneEventCall::method, kSaved | kScript);
}

void SceneEvent::Describe(kiln::Class<SceneEvent>& c) {
  c.Field("calls", &SceneEvent::calls, kSaved | kScript)
      .Method("AddListener", &SceneEvent::AddListener)
      .Names({"listener"})
      .Method("RemoveListener", &SceneEvent::RemoveListener)
      .Names({"listener"})
      .Method("RemoveAllListeners", &SceneEvent::RemoveAllListeners)
      .Method("Invoke", &SceneEvent::Invoke)
      .Property("listenerCount", &SceneEvent::ListenerCount);
}

KILN_CLASS(SceneEventCall);
KILN_CLASS(SceneEvent);

}  // namespace plumwick
