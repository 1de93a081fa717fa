/*
 * Moves, turns and scales an object with one or two fingers. The trigger's callbacks record the
 * latest position and step of a finger in m_FingerData, keyed by pointer, and OnLateUpdate applies
 * them once a frame, through Pinch when two are held. The moved flag links the two halves: Moved
 * sets it and the late update clears it, so that a step is used once.
 */
#include "input/touch/multi_finger_gesture.h"

#include "input/touch/touch_event_trigger.h"

namespace plumwick {
namespace {

int PointerOf(const TouchEventData& data) {
  return data.pointerEventData ? data.pointerEventData->pointerId : kNoPointer;
}

}  // namespace

void MultiFingerGesture::OnCreate() {
  m_FingerData.clear();
  const kiln::Ref<TouchEventTrigger> trigger = TouchEventTrigger::Get(&Object());
  trigger->allowOverlapMultiFinger = true;
  trigger->onTouchBegan = {this, [this](kiln::Ref<kiln::SceneObject>, TouchEventData data) { Began(data); }};
  trigger->onTouchMoved = {this, [this](kiln::Ref<kiln::SceneObject>, TouchEventData data) { Moved(data); }};
  trigger->onTouchEnded = {this, [this](kiln::Ref<kiln::SceneObject>, TouchEventData data) { Ended(data); }};
}

void MultiFingerGesture::Began(const TouchEventData& data) {
  if (m_FingerData.size() >= kMostFingers) {
    // The trigger's latest pointer is this finger.
    if (data.trigger) data.trigger->BreakMoveAndEnd();
    return;
  }
  if (m_HasBroken) return;
  m_FingerData[PointerOf(data)] = {false, data.worldPosition, data.deltaInWorld};
}

void MultiFingerGesture::Moved(const TouchEventData& data) {
  if (m_HasBroken) return;
  m_FingerData[PointerOf(data)] = {true, data.worldPosition, data.deltaInWorld};
}

void MultiFingerGesture::Ended(const TouchEventData& data) {
  // Done even after Break, since the map must empty before fingers count again.
  m_FingerData.erase(PointerOf(data));
  if (m_FingerData.empty()) m_HasBroken = false;
}

void MultiFingerGesture::OnLateUpdate() {
  if (m_FingerData.size() >= kMostFingers) {
    Pinch();
  } else if (m_FingerData.size() == 1) {
    Finger& finger = m_FingerData.begin()->second;
    if (!finger.moved) return;
    finger.moved = false;
    if (moveEnabled) GetTransform().SetPosition(GetTransform().Position() + finger.delta);
    onTransformChanged();
  }
}

void MultiFingerGesture::Pinch() {
  std::vector<kiln::Vector3> points;
  for (auto& [id, finger] : m_FingerData) {
    if (finger.moved) {
      points.push_back(finger.position - finger.delta);
      points.push_back(finger.position);
    }
    // Cleared even if the other finger stood still, so that this step is not paired with a later
    // one of the other.
    finger.moved = false;
  }
  // A frame in which one finger stood still changes nothing.
  if (points.size() < 2 * kMostFingers) return;
  // points holds the old and new place of one finger, then those of the other, so these two lines
  // run between the fingers before and after the step.
  const kiln::Vector3 before = points[0] - points[2];
  const kiln::Vector3 after = points[1] - points[3];
  const float angle = kiln::Angle(before, after);
  // The cross product gives the turn its direction: from (1, 0) to (0, 1) its z is 1, a positive
  // turn.
  const float sign = glm::cross(before, after).z < 0 ? -1.0f : 1.0f;
  const float span = glm::length(before);
  // Fingers that go from 2 to 3 apart scale by 1.5; two that began on the same point leave the
  // scale as it is.
  const float ratio = span == 0 ? 1 : glm::length(after) / span;
  kiln::Transform& transform = GetTransform();
  if (rotateEnabled) transform.SetLocalEulerAngles(transform.LocalEulerAngles() + kiln::Vector3(0, 0, angle * sign));
  if (zoomEnabled) transform.SetLocalScale(glm::clamp(transform.LocalScale() * ratio, minScale, maxScale));
  onTransformChanged();
}

void MultiFingerGesture::Describe(kiln::Class<MultiFingerGesture>& c) {
  c.Field("moveEnabled", &MultiFingerGesture::moveEnabled, kSaved | kScript)
      .Field("rotateEnabled", &MultiFingerGesture::rotateEnabled, kSaved | kScript)
      .Field("zoomEnabled", &MultiFingerGesture::zoomEnabled, kSaved | kScript)
      .Field("minScale", &MultiFingerGesture::minScale, kSaved | kScript)
      .Field("maxScale", &MultiFingerGesture::maxScale, kSaved | kScript)
      .Field("onTransformChanged", &MultiFingerGesture::onTransformChanged)
      .Method("Break", &MultiFingerGesture::Break);
}

KILN_CLASS(MultiFingerGesture);

}  // namespace plumwick
