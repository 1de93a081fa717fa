/*
 * Turns the engine's press, drag, release and click events on one object into four callbacks that
 * carry a pointer's positions. A press makes the pointer's entry in a map, drags update it, and
 * the click erases it; a release leaves it there, because the click still needs it. Each handler
 * first asks a gate whether the pointer may be followed. The id of the latest pointer tells
 * BreakMoveAndEnd and IsDragOut which entry they concern.
 */
#include "input/touch/touch_event_trigger.h"

#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/physics/physics_raycaster.h"

namespace plumwick {
namespace {

/// The threshold is this many pixels on a screen of kReferenceHeight.
constexpr float kDragOutPixels = 10;
constexpr float kReferenceHeight = 1080;

int TouchCount() { return static_cast<int>(kiln::Input::Touches().size()); }

}  // namespace

kiln::Ref<TouchEventTrigger> TouchEventTrigger::Get(kiln::Ref<kiln::SceneObject> object) {
  return object->GetOrAddComponent<TouchEventTrigger>();
}

void TouchEventTrigger::OnCreate() {
  InitEventSystem();
  SetEventCamera(kiln::Camera::Main());
}

// A null camera is stored and nothing else happens. Calling this again with the same camera adds
// no second raycaster, but a camera replaced by another keeps the ones it was given.
void TouchEventTrigger::SetEventCamera(kiln::Ref<kiln::Camera> camera) {
  m_EventCamera = camera;
  if (!camera) return;
  camera->Object().GetOrAddComponent<kiln::PhysicsRaycaster>();
  camera->Object().GetOrAddComponent<kiln::PhysicsRaycaster2D>();
}

// With a sensitivity of 1, a screen 1080 high gives 10 pixels and one 2160 high gives 2160 / 1080
// * 10 = 20.
float TouchEventTrigger::DragOutThreshold() const {
  return static_cast<float>(kiln::Screen::Height()) / kReferenceHeight * kDragOutPixels * dragOutSensitivity;
}

// With overlapping off, a pointer already in the map still passes, so its drags and release get
// through, while a new one passes only when the map is empty.
bool TouchEventTrigger::PassesGate(int pointerId) const {
  return allowOverlapMultiFinger || pointers_.contains(pointerId) || pointers_.empty();
}

kiln::Vector3 TouchEventTrigger::WorldPoint(const kiln::PointerEvent& event) const {
  const kiln::Ref<kiln::Camera> camera = event.PressCamera();
  if (!camera) return {event.position, 0};
  const kiln::Transform& eye = camera->GetTransform();
  // The depth is measured along the camera's forward direction, not as the straight distance to
  // the object, so the points of one depth form a plane facing the camera.
  const float depth = glm::dot(eye.Forward(), GetTransform().Position() - eye.Position());
  return camera->ScreenToWorldPoint({event.position, depth});
}

const TouchEventTrigger::Tracked* TouchEventTrigger::Current() const {
  const auto found = pointers_.find(m_CurrentPointerId);
  return found == pointers_.end() ? nullptr : &found->second;
}

void TouchEventTrigger::ResetAllPointersData() { pointers_.clear(); }

void TouchEventTrigger::ResetPointerData(int pointerId) { pointers_.erase(pointerId); }

void TouchEventTrigger::OnPointerDown(kiln::PointerEvent& event) {
  // A pointer let go away from the object never clicked; a fresh single press forgets it.
  if (TouchCount() <= 1) ResetAllPointersData();
  if (!PassesGate(event.pointerId)) return;
  const kiln::Vector3 world = WorldPoint(event);
  // Assigning an empty record also clears the broken and drag-out flags when the same pointer id
  // presses again.
  Tracked& tracked = pointers_[event.pointerId] = {};
  TouchEventData& data = tracked.data;
  data.screenPosition = data.lastScreenPosition = data.touchBeganPositionOnScreen = event.position;
  data.worldPosition = data.lastWorldPostion = data.touchBeganPositionInWorld = world;
  data.touchBeganOffsetInWorld = world - GetTransform().Position();
  data.pointerEventData = event.Shared();
  data.trigger = this;
  // Set before the callback, so that a BreakMoveAndEnd called inside it finds this pointer.
  m_CurrentPointerId = event.pointerId;
  onTouchBegan(&Object(), data);
}

void TouchEventTrigger::OnDrag(kiln::PointerEvent& event) {
  if (!PassesGate(event.pointerId)) return;
  const auto found = pointers_.find(event.pointerId);
  if (found == pointers_.end()) return;
  {
    TouchEventData& data = found->second.data;
    data.screenPosition = event.position;
    data.worldPosition = WorldPoint(event);
    data.deltaOnScreen = data.screenPosition - data.lastScreenPosition;
    data.deltaInWorld = data.worldPosition - data.lastWorldPostion;
    data.pointerEventData = event.Shared();
  }
  m_CurrentPointerId = event.pointerId;
  if (!found->second.isBroken) {
    // The callback gets a copy because it may erase the entry that `found` points to.
    const TouchEventData copy = found->second.data;
    onTouchMoved(&Object(), copy);
  }
  // The callback may have cleared everything.
  const auto still = pointers_.find(event.pointerId);
  if (still == pointers_.end()) return;
  Tracked& tracked = still->second;
  // The last positions move on only after the callback, which therefore sees where the pointer was
  // at the previous drag. They move on for a broken pointer too, as does the drag-out test below.
  tracked.data.lastScreenPosition = tracked.data.screenPosition;
  tracked.data.lastWorldPostion = tracked.data.worldPosition;
  if (tracked.isDragOutFinished) return;
  const kiln::Vector2 moved = tracked.data.screenPosition - tracked.data.touchBeganPositionOnScreen;
  // Tested after onTouchMoved, so IsDragOut called inside that callback first answers true on the
  // drag after the one that crossed the threshold.
  if (glm::length(moved) >= DragOutThreshold()) {
    tracked.isDragOutFinished = true;
    // The angle from the x axis, signed by y: it is decided once a press and never revised.
    const float angle = kiln::Angle(kiln::Vector3(moved, 0), kiln::kRightVector);
    // A move of (0, -20) makes an angle of 90 with the x axis and is stored as -90.
    tracked.dragOutDirection = moved.y < 0 ? -angle : angle;
  }
}

void TouchEventTrigger::OnPointerUp(kiln::PointerEvent& event) {
  if (!PassesGate(event.pointerId)) return;
  const auto found = pointers_.find(event.pointerId);
  if (found == pointers_.end()) return;
  m_CurrentPointerId = event.pointerId;
  // The positions passed on are those of the last press or drag; the release's own position is not
  // read.
  if (!found->second.isBroken) onTouchEnded(&Object(), found->second.data);
}

void TouchEventTrigger::OnPointerClick(kiln::PointerEvent& event) {
  if (!PassesGate(event.pointerId) || pointers_.empty()) return;
  m_CurrentPointerId = event.pointerId;
  const auto found = pointers_.find(event.pointerId);
  if (found != pointers_.end() && onClick && !found->second.isBroken) {
    const TouchEventData data = found->second.data;
    // The last press or drag counts, not where the click itself is: a pointer that came back still clicks.
    if (glm::length(data.screenPosition - data.touchBeganPositionOnScreen) < DragOutThreshold()) {
      onClick(&Object(), data);
    }
  }
  // The entry goes even when onClick was not called, whether the pointer was broken or too far
  // from its press. With overlapping off, this lets the next pointer through the gate.
  ResetPointerData(event.pointerId);
  m_CurrentPointerId = kNoPointer;
}

void TouchEventTrigger::Clear() {
  onTouchBegan = nullptr;
  onTouchMoved = nullptr;
  onTouchEnded = nullptr;
  onClick = nullptr;
}

void TouchEventTrigger::BreakMoveAndEnd() {
  if (const auto found = pointers_.find(m_CurrentPointerId); found != pointers_.end()) found->second.isBroken = true;
}

// Both ends count, and the range does not wrap at 180: directions around the left need two calls,
// such as 135 to 180 and -180 to -135.
bool TouchEventTrigger::IsDragOut(float minValue, float maxValue) const {
  const Tracked* tracked = Current();
  return tracked && tracked->isDragOutFinished && minValue <= tracked->dragOutDirection &&
         tracked->dragOutDirection <= maxValue;
}

void TouchEventTrigger::Describe(kiln::Class<TouchEventTrigger>& c) {
  c.Summary(
      "An object's touches as functions (onTouchBegan, onTouchMoved, onTouchEnded, onClick): on a UI element, or "
      "beside a collider that the main camera sees");
  c.Field("onTouchBegan", &TouchEventTrigger::onTouchBegan)
      .Field("onTouchMoved", &TouchEventTrigger::onTouchMoved)
      .Field("onTouchEnded", &TouchEventTrigger::onTouchEnded)
      .Field("onClick", &TouchEventTrigger::onClick)
      .Field("allowOverlapMultiFinger", &TouchEventTrigger::allowOverlapMultiFinger, kSaved | kScript)
      .Field("dragOutSensitivity", &TouchEventTrigger::dragOutSensitivity, kSaved | kScript)
      .Static("Get", &TouchEventTrigger::Get)
      .Names({"object"})
      .Static("InitEventSystem", &TouchEventTrigger::InitEventSystem)
      .Method("OnPointerDown", &TouchEventTrigger::OnPointerDown)
      .Names({"event"})
      .Method("OnDrag", &TouchEventTrigger::OnDrag)
      .Names({"event"})
      .Method("OnPointerUp", &TouchEventTrigger::OnPointerUp)
      .Names({"event"})
      .Method("OnPointerClick", &TouchEventTrigger::OnPointerClick)
      .Names({"event"})
      .Method("SetEventCamera", &TouchEventTrigger::SetEventCamera)
      .Names({"camera"})
      .Method("Clear", &TouchEventTrigger::Clear)
      .Method("BreakMoveAndEnd", &TouchEventTrigger::BreakMoveAndEnd)
      .Method("IsDragOut", &TouchEventTrigger::IsDragOut)
      .Names({"minValue", "maxValue"});
}

KILN_CLASS(TouchEventTrigger);

}  // namespace plumwick
