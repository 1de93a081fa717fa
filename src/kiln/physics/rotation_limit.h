#pragma once

#include <optional>

#include "kiln/kiln.h"

namespace kiln {

/// Keeps a joint's local rotation within reach of its default one. It acts only when a solver asks it to.
class RotationLimit : public Component {
 public:
  /// In the joint's own space.
  Vector3 axis = kForwardVector;

  /// Takes the present local rotation as the default, in place of the one it had when it was created.
  void TakeDefaultRotation();

  /// Turns the joint back into its range. True when it was outside.
  bool Apply();

  static void Describe(Class<RotationLimit>& c);

 private:
  /// The nearest allowed turn, both being measured from the default rotation.
  virtual Quaternion Limit(const Quaternion& turn) const = 0;

  void OnCreate() override;

  std::optional<Quaternion> defaultRotation_;
};

/// A knee: turns about the axis only, between two angles from -180 to 180.
class HingeLimit : public RotationLimit {
 public:
  float minAngle = -45;
  float maxAngle = 90;

  static void Describe(Class<HingeLimit>& c);

 private:
  Quaternion Limit(const Quaternion& turn) const override;
};

/// A shoulder: the axis swings within a cone, and the joint twists about it so far each way.
class ConeLimit : public RotationLimit {
 public:
  float swingAngle = 45;
  float twistAngle = 180;

  static void Describe(Class<ConeLimit>& c);

 private:
  Quaternion Limit(const Quaternion& turn) const override;
};

}  // namespace kiln
