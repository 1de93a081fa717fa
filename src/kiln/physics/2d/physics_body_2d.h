#pragma once

#include "kiln/physics/body_base.h"

namespace kiln {

/// A rigid body that moves in x and y and turns about z. Forces show in its velocity after the next fixed step.
class PhysicsBody2D : public BodyBase {
 public:
  PhysicsBody2D();

  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(const Vector2& velocity);

  /// Degrees a second, counter-clockwise.
  float AngularVelocity() const { return glm::degrees(spin_.z); }
  void SetAngularVelocity(float degrees);

  bool FreezesRotation() const { return angularFreedom_.z == 0; }
  void SetFreezesRotation(bool freezes) { angularFreedom_.z = freezes ? 0 : 1; }

  void AddForce(const Vector2& force, ForceMode mode = ForceMode::kForce) { Push({force, 0}, {}, mode); }
  void AddForceAtPoint(const Vector2& force, const Vector2& point, ForceMode mode = ForceMode::kForce) {
    PushAt({force, 0}, {point, 0}, mode);
  }

  static void Describe(Class<PhysicsBody2D>& c);

 private:
  physics::Simulation& GetSimulation() const override;
};

}  // namespace kiln
