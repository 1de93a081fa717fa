#pragma once

#include "kiln/physics/body_base.h"

namespace kiln {

/// The world axes along which, or about which, a body may not move. They add up.
enum class BodyConstraints {
  kNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezePositionZ = 4,
  kFreezePosition = 7,
  kFreezeRotationX = 8,
  kFreezeRotationY = 16,
  kFreezeRotationZ = 32,
  kFreezeRotation = 56,
  kFreezeAll = 63,
};

constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
  return static_cast<BodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

/// A rigid body in 3D. Forces show in its velocity after the next fixed step.
class PhysicsBody : public BodyBase {
 public:
  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(const Vector3& velocity);

  /// Degrees a second about the world's axes.
  Vector3 AngularVelocity() const { return glm::degrees(spin_); }
  void SetAngularVelocity(const Vector3& degrees);

  BodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(BodyConstraints constraints);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::kForce) { Push(force, {}, mode); }

  /// The force is along the body's own axes.
  void AddLocalForce(const Vector3& force, ForceMode mode = ForceMode::kForce);

  /// Also turns the body, unless the world point is in line with its centre of mass.
  void AddForceAtPoint(const Vector3& force, const Vector3& point, ForceMode mode = ForceMode::kForce) {
    PushAt(force, point, mode);
  }

  static void Describe(Class<PhysicsBody>& c);

 private:
  physics::Simulation& GetSimulation() const override;

  BodyConstraints constraints_ = BodyConstraints::kNone;
};

}  // namespace kiln
