#pragma once

#include "kiln/kiln.h"

namespace plumwick {

class ColliderEventChecker;

/// Press, click and release callbacks of an object with a 3D collider, told by the scene's ColliderEventChecker
/// without the event system. The click comes at the press, before OnDown. OnEnter, OnExit and OnDragging are never
/// raised.
class ColliderEventTriggerListener : public kiln::Component {
 public:
  using Listeners = kiln::Event<kiln::Ref<kiln::SceneObject>>;

  Listeners OnClick, OnDown, OnEnter, OnExit, OnUp, OnDragging;

  /// The object's listener, added when it has none, with a checker in the scene.
  static kiln::Ref<ColliderEventTriggerListener> Get(kiln::Ref<kiln::SceneObject> object);

  /// Finds the scene's checker, or makes one on a new object "Checker".
  static void InitChecker();

  void FixedOnMouseUpAsButton() { Tell(OnClick); }
  void FixedOnMouseDown() { Tell(OnDown); }
  void FixedOnMouseUp() { Tell(OnUp); }

  static void Describe(kiln::Class<ColliderEventTriggerListener>& c);

 private:
  void Tell(const Listeners& event) {
    if (event.HasSubscribers()) event.Raise(&Object());
  }
};

/// Reads the primary pointer each frame: a press that is not over the UI goes to the nearest collider under it whose
/// object has a listener; the release goes to that listener wherever the pointer is.
class ColliderEventChecker : public kiln::Component {
 public:
  static void Describe(kiln::Class<ColliderEventChecker>& c);

 private:
  void OnUpdate() override;

  kiln::Ref<ColliderEventTriggerListener> mListener;
};

}  // namespace plumwick
