/*
 * Holds the setters of a 3D body's motion and constraints, and its script bindings. The setters
 * only store state in the body; a new velocity is checked first, so a refused one leaves the old
 * in place. Constraints are also unpacked into a factor for each axis.
 */
#include "kiln/physics/3d/physics_body.h"

#include "kiln/physics/3d/world_3d.h"

namespace kiln {

physics::Simulation& PhysicsBody::GetSimulation() const { return Service<physics::World3D>(); }

void PhysicsBody::SetVelocity(const Vector3& velocity) {
  if (!IsFinite(velocity)) throw Error("a body's velocity cannot be ({}, {}, {})", velocity.x, velocity.y, velocity.z);
  velocity_ = velocity;
}

void PhysicsBody::SetAngularVelocity(const Vector3& degrees) {
  if (!IsFinite(degrees))
    throw Error("a body's angular velocity cannot be ({}, {}, {})", degrees.x, degrees.y, degrees.z);
  // Kept in radians, while callers give and get degrees: 180 is stored as about 3.14.
  spin_ = glm::radians(degrees);
}

void PhysicsBody::SetConstraints(BodyConstraints constraints) {
  constraints_ = constraints;
  // Bits 0 to 2 freeze movement along x, y and z, and bits 3 to 5 freeze turning about them.
  // kFreezePositionY | kFreezeRotationX is 10, which sets linearFreedom_[1] and angularFreedom_[0]
  // to 0 and leaves the other four at 1.
  const int bits = static_cast<int>(constraints);
  for (int axis = 0; axis < 3; ++axis) {
    linearFreedom_[axis] = (bits >> axis & 1) ? 0.0f : 1.0f;
    angularFreedom_[axis] = (bits >> (axis + 3) & 1) ? 0.0f : 1.0f;
  }
}

void PhysicsBody::AddLocalForce(const Vector3& force, ForceMode mode) {
  // The direction is fixed at the moment of the call; a later turn of the body does not turn this
  // push.
  AddForce(GetTransform().TransformDirection(force), mode);
}

// Only the constraints are marked kSaved; both velocities are for scripts alone.
void PhysicsBody::Describe(Class<PhysicsBody>& c) {
  c.Base<BodyBase>()
      .Property("velocity", &PhysicsBody::Velocity, &PhysicsBody::SetVelocity, kScript)
      .Property("angularVelocity", &PhysicsBody::AngularVelocity, &PhysicsBody::SetAngularVelocity, kScript)
      .Property("constraints", &PhysicsBody::Constraints, &PhysicsBody::SetConstraints, kSaved | kScript)
      .Method("AddForce", &PhysicsBody::AddForce)
      .Names({"force", "mode"})
      .Defaults(ForceMode::kForce)
      .Method("AddLocalForce", &PhysicsBody::AddLocalForce)
      .Names({"force", "mode"})
      .Defaults(ForceMode::kForce)
      .Method("AddForceAtPoint", &PhysicsBody::AddForceAtPoint)
      .Names({"force", "point", "mode"})
      .Defaults(ForceMode::kForce);
}

KILN_CLASS(PhysicsBody);
KILN_OPEN_ENUM(BodyConstraints, kNone, kFreezePositionX, kFreezePositionY, kFreezePositionZ, kFreezePosition,
               kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ, kFreezeRotation, kFreezeAll);

}  // namespace kiln
