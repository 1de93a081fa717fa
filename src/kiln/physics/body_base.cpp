/*
 * Gathers the pushes on a body until the simulation takes them in a step, and guards the numbers
 * set on it. Push adds each force to a sum of impulses or of velocity changes, depending on its
 * mode, and PushAt first works out the torque of a force off the center. Numbers that are not
 * finite throw before anything is stored.
 */
#include "kiln/physics/body_base.h"

#include <cmath>

#include "kiln/physics/simulation.h"

namespace kiln {
namespace {

/// What a mass that is not positive becomes.
constexpr float kLeastMass = 1e-7f;

void CheckFinite(float value, std::string_view what) {
  if (!std::isfinite(value)) throw Error("a body's {} cannot be {}", what, value);
}

void CheckFinite(const Vector3& value, std::string_view what) {
  if (!IsFinite(value)) throw Error("a body's {} cannot be ({}, {}, {})", what, value.x, value.y, value.z);
}

}  // namespace

void BodyBase::SetMass(float mass) {
  CheckFinite(mass, "mass");
  if (mass <= 0) {
    LogError("The body on \"{}\" cannot have a mass of {}", Object().Name(), mass);
    // The step divides by the mass, so it has to stay above zero.
    mass = kLeastMass;
  }
  mass_ = mass;
}

void BodyBase::SetDrag(float drag) {
  CheckFinite(drag, "drag");
  // The step divides by 1 + drag * step, so a drag below zero would speed the body up.
  drag_ = std::max(drag, 0.0f);
}

void BodyBase::SetAngularDrag(float drag) {
  CheckFinite(drag, "angular drag");
  angularDrag_ = std::max(drag, 0.0f);
}

Vector3 BodyBase::CenterOfMass() const { return GetSimulation().CenterOfMassOf(*this); }

void BodyBase::Push(const Vector3& force, const Vector3& torque, ForceMode mode) {
  CheckFinite(force, "force");
  CheckFinite(torque, "torque");
  // Comes after the checks, so a bad number throws even where the push would be ignored.
  if (isKinematic || !IsActiveAndEnabled()) return;
  constexpr float kStep = physics::Simulation::kStep;
  switch (mode) {
    case ForceMode::kForce:
      // Lasts for one step: were that 0.02 s, a force of 50 would add an impulse of 1.
      impulse_ += force * kStep;
      angularImpulse_ += torque * kStep;
      break;
    case ForceMode::kImpulse:
      impulse_ += force;
      angularImpulse_ += torque;
      break;
    case ForceMode::kAcceleration:
      velocityChange_ += force * kStep;
      spinChange_ += torque * kStep;
      break;
    case ForceMode::kVelocityChange:
      velocityChange_ += force;
      spinChange_ += torque;
      break;
  }
}

void BodyBase::PushAt(const Vector3& force, const Vector3& point, ForceMode mode) {
  CheckFinite(point, "point of force");
  // An arm of (1, 0, 0) and a force of (0, 2, 0) give a torque of (0, 0, 2).
  Push(force, glm::cross(point - CenterOfMass(), force), mode);
}

void BodyBase::OnEnable() { GetSimulation().Join(*this); }

void BodyBase::OnDisable() { GetSimulation().Leave(*this); }

void BodyBase::Describe(Class<BodyBase>& c) {
  c.Property("mass", &BodyBase::Mass, &BodyBase::SetMass, kSaved | kScript)
      .Property("drag", &BodyBase::Drag, &BodyBase::SetDrag, kSaved | kScript)
      .Property("angularDrag", &BodyBase::AngularDrag, &BodyBase::SetAngularDrag, kSaved | kScript)
      .Field("useGravity", &BodyBase::useGravity, kSaved | kScript)
      .Field("isKinematic", &BodyBase::isKinematic, kSaved | kScript)
      .Property("centerOfMass", &BodyBase::CenterOfMass);
}

KILN_CLASS(BodyBase);
KILN_ENUM(ForceMode, kForce, kAcceleration, kImpulse, kVelocityChange);

}  // namespace kiln
