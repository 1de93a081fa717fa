/*
 * Makes a copy of an object, flies it to a destination and later takes it away again. Clone
 * records where the copy started, and DestroyClone reads that record to fly it back before Remove
 * destroys it. The record and the reference to the copy hold one copy at a time, so a second Clone
 * replaces them and the earlier copy is left to whoever kept the returned reference.
 */
#include "input/motion/clone_object.h"

#include "kiln/tween/tweens.h"

namespace plumwick {

void CloneObject::OnCreate() {
  if (!target) target = &Object();
}

// The handle's number keeps the names of different components apart, so that killing tweens by
// name leaves another component's flights alone.
std::string CloneObject::TweenName() const { return fmt::format("{}[CloneObject]", GetHandle().Id()); }

kiln::Ref<kiln::SceneObject> CloneObject::Clone(kiln::Ref<kiln::Transform> parent, kiln::Vector3 worldPosition,
                                                kiln::Action callback) {
  if (!target) throw kiln::Error("CloneObject on {} has nothing to copy", Object().Name());
  // Read from the target before copying, because the copy goes under another parent and is then
  // set back to this world position.
  const kiln::Vector3 from = target->GetTransform().Position();
  const kiln::Ref<kiln::SceneObject> copy = kiln::Instantiate(*target, parent);
  kiln::Transform& place = copy->GetTransform();
  place.SetPosition(from);
  clone = copy;
  for (const std::string& path : displayList) {
    if (const kiln::Ref<kiln::Transform> part = place.Find(path)) part->Object().SetActive(true);
  }
  // Hiding comes after showing, so a path in both lists ends up hidden. A path that finds nothing
  // is skipped in either list.
  for (const std::string& path : hideList) {
    if (const kiln::Ref<kiln::Transform> part = place.Find(path)) part->Object().SetActive(false);
  }
  // Taken before the tweens start, since they change all three values. The position is in world
  // space, while the scale and angles are relative to the parent.
  m_OriginalPosition = place.Position();
  m_OriginalScale = place.LocalScale();
  m_OriginalAngle = place.LocalEulerAngles();
  const std::string name = TweenName();
  // MoveBy wants a distance, not a destination. From (100, 0, 0) to (300, 50, 0) with offset (0,
  // 10, 0) it moves by (200, 60, 0) and ends at (300, 60, 0). Of the three tweens, which share one
  // duration, this one carries the callback, so it is called once.
  kiln::Tweens::MoveBy(place, worldPosition - from + offset, cloneDuration)->Named(name)->OnComplete({this, [callback] {
                                                                                                        callback();
                                                                                                      }});
  kiln::Tweens::Scale(place, scale, cloneDuration)->Named(name);
  kiln::Tweens::Rotate(place, angle, cloneDuration)->Named(name);
  return copy;
}

void CloneObject::DestroyClone(bool reverseBack, kiln::Action callback) {
  const std::string name = TweenName();
  // The outward flight is stopped first; otherwise its tweens would pull the copy against those
  // that bring it back.
  kiln::Tweens::KillNamed(name);
  if (!clone) {
    callback();
    return;
  }
  if (!reverseBack) {
    Remove(callback);
    return;
  }
  kiln::Transform& place = clone->GetTransform();
  kiln::Tweens::Move(place, m_OriginalPosition, destroyDuration)->Named(name)->OnComplete({this, [this, callback] {
                                                                                             Remove(callback);
                                                                                           }});
  kiln::Tweens::Scale(place, m_OriginalScale, destroyDuration)->Named(name);
  kiln::Tweens::Rotate(place, m_OriginalAngle, destroyDuration)->Named(name);
}

// The copy may already be gone when the flight back ends, hence the test. Clearing the reference
// makes a later DestroyClone just call its callback.
void CloneObject::Remove(kiln::Action callback) {
  if (clone) clone->Destroy();
  clone = nullptr;
  callback();
}

void CloneObject::Describe(kiln::Class<CloneObject>& c) {
  c.Field("target", &CloneObject::target, kSaved | kScript)
      .Field("clone", &CloneObject::clone, kSaved | kScript)
      .Field("displayList", &CloneObject::displayList, kSaved | kScript)
      .Field("hideList", &CloneObject::hideList, kSaved | kScript)
      .Field("cloneDuration", &CloneObject::cloneDuration, kSaved | kScript)
      .Field("destroyDuration", &CloneObject::destroyDuration, kSaved | kScript)
      .Field("offset", &CloneObject::offset, kSaved | kScript)
      .Field("scale", &CloneObject::scale, kSaved | kScript)
      .Field("angle", &CloneObject::angle, kSaved | kScript)
      .Method("Clone", &CloneObject::Clone)
      .Names({"parent", "worldPosition", "callback"})
      .Method("DestroyClone", &CloneObject::DestroyClone)
      .Names({"reverseBack", "callback"});
}

KILN_CLASS(CloneObject);

}  // namespace plumwick
