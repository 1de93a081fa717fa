/*
 * Finds what the pointer presses by casting a ray from the main camera, and hands press and
 * release to the listener component of the object that is hit. Get gives an object its listener
 * and sees to it that a checker exists, since a listener reads no input itself. The checker keeps
 * the pressed listener from the press until the release, so the two go to the same object.
 */
#include "input/colliders/collider_event_trigger_listener.h"

#include "input/colliders/input_tool.h"
#include "kiln/graphics/camera.h"
#include "kiln/input/input.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics.h"

namespace plumwick {
namespace {

constexpr std::string_view kCheckerName = "Checker";

struct CheckerState {
  kiln::Ref<ColliderEventChecker> mChecker;
};

}  // namespace

kiln::Ref<ColliderEventTriggerListener> ColliderEventTriggerListener::Get(kiln::Ref<kiln::SceneObject> object) {
  InitChecker();
  return object->GetOrAddComponent<ColliderEventTriggerListener>();
}

void ColliderEventTriggerListener::InitChecker() {
  // A reference into the shared service state, so the assignments below are what later calls find.
  kiln::Ref<ColliderEventChecker>& checker = kiln::Service<CheckerState>().mChecker;
  if (checker) return;
  checker = kiln::SceneObject::FindOfType<ColliderEventChecker>();
  if (!checker) checker = kiln::SceneObject::Create(std::string(kCheckerName))->AddComponent<ColliderEventChecker>();
}

void ColliderEventChecker::OnUpdate() {
  if (kiln::Input::PointerWentDown() && !InputTool::CheckMouseOnUI()) {
    const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
    if (!camera) return;
    std::vector<kiln::RayHit> hits = kiln::Physics::CastRayAll(camera->ScreenPointToRay(kiln::Input::PointerPosition()),
                                                               kiln::Physics::kUnlimited, kiln::kAllLayers);
    if (hits.empty()) return;
    // The walk below relies on nearest first. With hits at 7, 3 and 5, the one at 3 is asked
    // first; if its object has no listener it does not block, and the one at 5 is asked next.
    std::ranges::stable_sort(hits, {}, &kiln::RayHit::distance);
    for (const kiln::RayHit& hit : hits) {
      // Ends as null when no hit has a listener, so the release that follows goes nowhere.
      mListener = hit.collider ? hit.collider->Object().GetComponent<ColliderEventTriggerListener>() : nullptr;
      if (!mListener) continue;
      const kiln::Ref<ColliderEventTriggerListener> pressed = mListener;
      pressed->FixedOnMouseUpAsButton();
      // Tested again because the click's subscribers may have destroyed the listener.
      if (pressed) pressed->FixedOnMouseDown();
      return;
    }
  } else if (kiln::Input::PointerWentUp() && mListener) {
    const kiln::Ref<ColliderEventTriggerListener> released = mListener;
    // Cleared before the call, so that one press gets at most one release and subscribers run with
    // nothing held.
    mListener = nullptr;
    released->FixedOnMouseUp();
  }
}

void ColliderEventTriggerListener::Describe(kiln::Class<ColliderEventTriggerListener>& c) {
  c.Event("OnClick", &ColliderEventTriggerListener::OnClick)
      .Event("OnDown", &ColliderEventTriggerListener::OnDown)
      .Event("OnEnter", &ColliderEventTriggerListener::OnEnter)
      .Event("OnExit", &ColliderEventTriggerListener::OnExit)
      .Event("OnUp", &ColliderEventTriggerListener::OnUp)
      .Event("OnDragging", &ColliderEventTriggerListener::OnDragging)
      .Static("Get", &ColliderEventTriggerListener::Get)
      .Names({"object"})
      .Static("InitChecker", &ColliderEventTriggerListener::InitChecker)
      .Method("FixedOnMouseUpAsButton", &ColliderEventTriggerListener::FixedOnMouseUpAsButton)
      .Method("FixedOnMouseDown", &ColliderEventTriggerListener::FixedOnMouseDown)
      .Method("FixedOnMouseUp", &ColliderEventTriggerListener::FixedOnMouseUp);
}

void ColliderEventChecker::Describe(kiln::Class<ColliderEventChecker>& /*c*/) {}

KILN_CLASS(ColliderEventTriggerListener);
KILN_CLASS(ColliderEventChecker);

}  // namespace plumwick
