/*
 * Holds a joint's local rotation within limits measured from a stored default. Apply expresses the
 * present rotation as a turn from that default, asks the subclass for the allowed turn, and writes
 * the transform only when the two differ. The hinge keeps nothing but the twist about its axis;
 * the cone splits the turn into swing and twist and limits each by itself.
 */
#include "kiln/physics/rotation_limit.h"

namespace kiln {
namespace {

/// Below this many degrees, a turn back is none.
constexpr float kLeastCorrection = 1e-3f;

Vector3 AxisOr(const Vector3& axis) {
  const Vector3 unit = Normalized(axis);
  return unit == Vector3(0) ? kForwardVector : unit;
}

/// The part of `turn` about `axis`, from -180 to 180 degrees, so that turn = swing * twist.
float TwistAngle(const Quaternion& turn, const Vector3& axis) {
  // These are the sine and cosine of half the twist, up to a common factor. Doubling can pass half
  // a circle, so the remainder folds it back: 270 degrees becomes -90.
  const float along = glm::dot(Vector3(turn.x, turn.y, turn.z), axis);
  return std::remainder(glm::degrees(2 * std::atan2(along, turn.w)), 360.0f);
}

}  // namespace

void RotationLimit::OnCreate() {
  if (!defaultRotation_) TakeDefaultRotation();
}

void RotationLimit::TakeDefaultRotation() { defaultRotation_ = GetTransform().LocalRotation(); }

bool RotationLimit::Apply() {
  if (!defaultRotation_) TakeDefaultRotation();
  Transform& transform = GetTransform();
  // Solves local = default * turn, which leaves the turn in the joint's own space, where the axis
  // is given. Writing back must multiply in the same order.
  const Quaternion turn = glm::conjugate(*defaultRotation_) * transform.LocalRotation();
  const Quaternion allowed = glm::normalize(Limit(glm::normalize(turn)));
  if (Angle(turn, allowed) < kLeastCorrection) return false;
  transform.SetLocalRotation(glm::normalize(*defaultRotation_ * allowed));
  return true;
}

void RotationLimit::Describe(Class<RotationLimit>& c) {
  c.Field("axis", &RotationLimit::axis, kSaved | kScript)
      .Method("TakeDefaultRotation", &RotationLimit::TakeDefaultRotation)
      .Method("Apply", &RotationLimit::Apply);
}

Quaternion HingeLimit::Limit(const Quaternion& turn) const {
  const Vector3 about = AxisOr(axis);
  // Limits given the wrong way round are put in order, as std::clamp needs low <= high.
  const float low = std::clamp(std::min(minAngle, maxAngle), -180.0f, 180.0f);
  const float high = std::clamp(std::max(minAngle, maxAngle), -180.0f, 180.0f);
  // Rebuilding from the twist alone drops any swing off the axis. With limits of -45 and 90, a
  // twist of 120 becomes 90.
  return glm::angleAxis(glm::radians(std::clamp(TwistAngle(turn, about), low, high)), about);
}

void HingeLimit::Describe(Class<HingeLimit>& c) {
  c.Base<RotationLimit>()
      .Field("minAngle", &HingeLimit::minAngle, kSaved | kScript)
      .Field("maxAngle", &HingeLimit::maxAngle, kSaved | kScript);
}

Quaternion ConeLimit::Limit(const Quaternion& turn) const {
  const Vector3 about = AxisOr(axis);
  const float twistLimit = std::clamp(std::abs(twistAngle), 0.0f, 180.0f);
  const float twisted = TwistAngle(turn, about);
  const Quaternion twist = glm::angleAxis(glm::radians(twisted), about);
  Quaternion swing = turn * glm::conjugate(twist);

  // The swing turns the axis to where it points; it is kept within the cone about where it points by default.
  const Vector3 pointed = swing * about;
  const float swung = Angle(about, pointed);
  const float swingLimit = std::clamp(std::abs(swingAngle), 0.0f, 180.0f);
  if (swung > swingLimit) {
    // Keeps the direction of the swing and shortens its angle: 70 degrees under a limit of 45
    // becomes 45. An axis turned right round gives no pivot, and its swing is dropped whole.
    const Vector3 pivot = Normalized(glm::cross(about, pointed));
    swing = pivot == Vector3(0) ? Quaternion() : glm::angleAxis(glm::radians(swingLimit), pivot);
  }
  return swing * glm::angleAxis(glm::radians(std::clamp(twisted, -twistLimit, twistLimit)), about);
}

void ConeLimit::Describe(Class<ConeLimit>& c) {
  c.Base<RotationLimit>()
      .Field("swingAngle", &ConeLimit::swingAngle, kSaved | kScript)
      .Field("twistAngle", &ConeLimit::twistAngle, kSaved | kScript);
}

KILN_CLASS(RotationLimit);
KILN_CLASS(HingeLimit);
KILN_CLASS(ConeLimit);

}  // namespace kiln
