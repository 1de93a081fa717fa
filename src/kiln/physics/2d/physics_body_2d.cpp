/*
 * Confines the general body to the x-y plane and refuses motion that is not finite. The setters
 * only store their value; World2D passes it to Box2D in its next step and writes the result back.
 */
#include "kiln/physics/2d/physics_body_2d.h"

#include "kiln/physics/2d/world_2d.h"

namespace kiln {

PhysicsBody2D::PhysicsBody2D() {
  // Leaves no movement along z and no turning about x or y. Only the turn about z can be switched
  // later, by freezeRotation.
  linearFreedom_.z = 0;
  angularFreedom_ = {0, 0, 1};
}

physics::Simulation& PhysicsBody2D::GetSimulation() const { return Service<physics::World2D>(); }

void PhysicsBody2D::SetVelocity(const Vector2& velocity) {
  if (!IsFinite(velocity)) throw Error("a body's velocity cannot be ({}, {})", velocity.x, velocity.y);
  velocity_ = {velocity, 0};
}

void PhysicsBody2D::SetAngularVelocity(float degrees) {
  if (!std::isfinite(degrees)) throw Error("a body's angular velocity cannot be {}", degrees);
  // Degrees outside, radians inside: 180 is stored as about 3.14.
  spin_ = {0, 0, glm::radians(degrees)};
}

void PhysicsBody2D::Describe(Class<PhysicsBody2D>& c) {
  c.Base<BodyBase>()
      .Property("velocity", &PhysicsBody2D::Velocity, &PhysicsBody2D::SetVelocity, kScript)
      .Property("angularVelocity", &PhysicsBody2D::AngularVelocity, &PhysicsBody2D::SetAngularVelocity, kScript)
      .Property("freezeRotation", &PhysicsBody2D::FreezesRotation, &PhysicsBody2D::SetFreezesRotation, kSaved | kScript)
      .Method("AddForce", &PhysicsBody2D::AddForce)
      .Names({"force", "mode"})
      .Defaults(ForceMode::kForce)
      .Method("AddForceAtPoint", &PhysicsBody2D::AddForceAtPoint)
      .Names({"force", "point", "mode"})
      .Defaults(ForceMode::kForce);
}

KILN_CLASS(PhysicsBody2D);

}  // namespace kiln
