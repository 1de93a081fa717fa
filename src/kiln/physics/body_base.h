#pragma once

#include "kiln/kiln.h"

namespace kiln {

namespace physics {
class Simulation;
}

/// A force or an acceleration acts for one fixed step. An acceleration or a velocity change takes no account of mass.
enum class ForceMode { kForce, kAcceleration, kImpulse, kVelocityChange };

/// What 2D and 3D bodies have in common. A body moves its object in each fixed step, with the shape of the colliders on
/// and under it. Moving the transform puts the body there.
///
/// Setters and forces throw for a number that is not finite.
class BodyBase : public Component {
 public:
  bool useGravity = true;

  /// A kinematic body goes where its transform is put and pushes others aside; nothing pushes it.
  bool isKinematic = false;

  float Mass() const { return mass_; }

  /// A mass that is not positive is logged as an error, and becomes the least there can be.
  void SetMass(float mass);

  /// Each step divides the speed by 1 + drag * step.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  /// In the world: the middle of its solid colliders, or its position when it has none.
  Vector3 CenterOfMass() const;

  static void Describe(Class<BodyBase>& c);

 protected:
  /// Adds to what the next step applies. A push on a kinematic or inactive body is lost.
  void Push(const Vector3& force, const Vector3& torque, ForceMode mode);
  void PushAt(const Vector3& force, const Vector3& point, ForceMode mode);

  Vector3 velocity_;
  Vector3 spin_;  ///< Radians a second, about the world's axes.

  /// 1 for each world axis along which, or about which, it may move; else 0.
  Vector3 linearFreedom_{1};
  Vector3 angularFreedom_{1};

 private:
  friend class physics::Simulation;

  virtual physics::Simulation& GetSimulation() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  // Gathered by pushes until the next step takes them.
  Vector3 impulse_;
  Vector3 angularImpulse_;
  Vector3 velocityChange_;  ///< Of the pushes that take no account of mass.
  Vector3 spinChange_;
};

}  // namespace kiln
