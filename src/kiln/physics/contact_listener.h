#pragma once

#include "kiln/physics/2d/collider_2d.h"
#include "kiln/physics/3d/collider.h"

namespace kiln {

/// Two colliders enter in the first fixed step in which they touch, stay in each later one, and exit in the first in
/// which they don't. Disabling one is an exit; destroying one ends the contact without a word.
enum class ContactPhase { kEnter, kStay, kExit };

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  ///< Away from the other collider.

  static void Describe(Class<ContactPoint>& c);
};

/// Two solid colliders that touch, as one of them sees it.
template <class ColliderType>
struct CollisionWith {
  Ref<ColliderType> collider;          ///< The other one.
  Vector3 relativeVelocity;            ///< Of the other, before the step pushed them apart.
  std::vector<ContactPoint> contacts;  ///< None on exit.
};

using Collision = CollisionWith<Collider>;
using Collision2D = CollisionWith<Collider2D>;

/// An enabled component that also derives from this hears of the contacts of its object's colliders, and of those of
/// its object's body. It is told after the step has moved everything, exits first, and may destroy anything.
class ContactListener {
 public:
  virtual void OnTrigger(ContactPhase, Collider& /*other*/) {}
  virtual void OnTrigger(ContactPhase, Collider2D& /*other*/) {}
  virtual void OnCollision(ContactPhase, const Collision&) {}
  virtual void OnCollision(ContactPhase, const Collision2D&) {}

 protected:
  ~ContactListener() = default;
};

}  // namespace kiln
