#pragma once

#include "kiln/assets/asset.h"

namespace kiln {

/// How the values of two touching surfaces become one. Of two different rules, the later in this list holds.
enum class CombineRule { kAverage, kMinimum, kMultiply, kMaximum };

/// How a surface grips and bounces, in 2D or 3D. A collider without one behaves as a new one does.
class PhysicsMaterial : public Asset {
 public:
  /// Two surfaces grip each other with their static friction until they slide faster than this, in units a second.
  static constexpr float kSlidingSpeed = 0.05f;

  float dynamicFriction = 0.6f;  ///< While the surfaces slide.
  float staticFriction = 0.6f;   ///< While they don't.
  float bounciness = 0;          ///< The share of its speed that a body keeps, from 0 to 1.
  CombineRule frictionCombine = CombineRule::kAverage;
  CombineRule bounceCombine = CombineRule::kAverage;

  float FrictionWith(const PhysicsMaterial& other, bool isSliding) const;
  float BouncinessWith(const PhysicsMaterial& other) const;

  static void Describe(Class<PhysicsMaterial>& c);
};

}  // namespace kiln
