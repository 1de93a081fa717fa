/*
 * Merges the friction or bounciness of two touching materials into one number. Both queries go
 * through one helper, which picks a rule and applies it to the two values, so for the listed rules
 * it makes no difference which material is asked.
 */
#include "kiln/physics/physics_material.h"

#include "kiln/math/math.h"

namespace kiln {
namespace {

float Combine(float a, CombineRule ruleOfA, float b, CombineRule ruleOfB) {
  // Rules compare by their place in the enum, so reordering it changes results. For 0.6 with
  // kAverage and 0.2 with kMultiply, kMultiply holds and gives 0.12.
  switch (std::max(ruleOfA, ruleOfB)) {
    case CombineRule::kAverage:
      return (a + b) / 2;
    case CombineRule::kMinimum:
      return std::min(a, b);
    case CombineRule::kMultiply:
      return a * b;
    case CombineRule::kMaximum:
      return std::max(a, b);
  }
  return a;
}

}  // namespace

float PhysicsMaterial::FrictionWith(const PhysicsMaterial& other, bool isSliding) const {
  return isSliding ? Combine(dynamicFriction, frictionCombine, other.dynamicFriction, other.frictionCombine)
                   : Combine(staticFriction, frictionCombine, other.staticFriction, other.frictionCombine);
}

float PhysicsMaterial::BouncinessWith(const PhysicsMaterial& other) const {
  // Clamped after combining, as the fields themselves accept any number: 1.5 and 0.5 give 1 under
  // kMaximum.
  return Clamp01(Combine(bounciness, bounceCombine, other.bounciness, other.bounceCombine));
}

void PhysicsMaterial::Describe(Class<PhysicsMaterial>& c) {
  c.Constructor<>()
      .Field("dynamicFriction", &PhysicsMaterial::dynamicFriction, kSaved | kScript)
      .Field("staticFriction", &PhysicsMaterial::staticFriction, kSaved | kScript)
      .Field("bounciness", &PhysicsMaterial::bounciness, kSaved | kScript)
      .Field("frictionCombine", &PhysicsMaterial::frictionCombine, kSaved | kScript)
      .Field("bounceCombine", &PhysicsMaterial::bounceCombine, kSaved | kScript)
      .Method("FrictionWith", &PhysicsMaterial::FrictionWith)
      .Names({"other", "isSliding"})
      .Defaults(true)
      .Method("BouncinessWith", &PhysicsMaterial::BouncinessWith)
      .Names({"other"});
}

KILN_CLASS(PhysicsMaterial);
KILN_ENUM(CombineRule, kAverage, kMinimum, kMultiply, kMaximum);

}  // namespace kiln
