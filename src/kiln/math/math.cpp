/*
 * Implements the angle, rotation, colour, box and plane functions, all without shared state.
 * Directions pass through Normalized, whose zero result marks a vector without direction; the
 * rotation builders test for it and fall back to the identity or another axis.
 */
#include "kiln/math/math.h"

#include <charconv>
#include <cmath>

namespace kiln {
namespace {

// Expects an atan2 result, so adding one full turn is enough: -90 becomes 270.
float WrapDegrees(float radians) {
  const float degrees = glm::degrees(radians);
  if (std::abs(degrees) < 1e-4f) return 0;  // or rounding would show no turn as 360
  return degrees < 0 ? degrees + 360 : degrees;
}

Vector3 AnyPerpendicular(const Vector3& direction) {
  // `direction` must have length 1. Near the vertical, a cross product with up would shrink
  // towards zero, so forward takes its place.
  return glm::normalize(glm::cross(std::abs(direction.y) < 0.9f ? kUpVector : kForwardVector, direction));
}

}  // namespace

float Angle(const Vector3& a, const Vector3& b) {
  const Vector3 from = Normalized(a), to = Normalized(b);
  if (from == Vector3(0) || to == Vector3(0)) return 0;
  // atan2 stays accurate near 0 and 180, where an arc cosine loses precision and fails if rounding
  // takes the dot product past 1.
  return glm::degrees(std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const Quaternion turn = glm::conjugate(a) * b;
  // q and -q are the same rotation, so the sign of w is dropped to get the shorter way: a w of
  // -0.5 gives 120, not 240.
  return glm::degrees(2 * std::atan2(glm::length(Vector3(turn.x, turn.y, turn.z)), std::abs(turn.w)));
}

float SignedAngle(const Vector2& a, const Vector2& b) {
  const float angle = Angle(Vector3(a, 0), Vector3(b, 0));
  return a.x * b.y - a.y * b.x < 0 ? -angle : angle;
}

Quaternion FromEuler(const Vector3& degrees) {
  // The rightmost factor turns first. ToEuler takes the angles apart by this same order, so the
  // two must change together.
  return AngleAxis(degrees.y, kUpVector) * AngleAxis(degrees.x, kRightVector) * AngleAxis(degrees.z, kForwardVector);
}

Vector3 ToEuler(const Quaternion& rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);
  // m[2] is where the forward axis ends up, and `level` is its horizontal length. As that is never
  // negative, pitch stays within 90 degrees of level.
  const float level = std::hypot(m[2].x, m[2].z);
  const float pitch = WrapDegrees(std::atan2(-m[2].y, level));
  // Looking straight up or down, the turns about y and z are one turn.
  if (level < 1e-3f) return {pitch, WrapDegrees(std::atan2(-m[0].z, m[0].x)), 0};
  return {pitch, WrapDegrees(std::atan2(m[2].x, m[2].z)), WrapDegrees(std::atan2(m[0].y, m[1].y))};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 direction = Normalized(axis);
  return direction == Vector3(0) ? Quaternion() : glm::angleAxis(glm::radians(degrees), direction);
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const float degrees = Angle(from, to);
  const Vector3 axis = Normalized(glm::cross(Normalized(from), Normalized(to)));
  // The cross product vanishes for equal and for opposite directions alike; the angle tells them
  // apart. A half turn needs some perpendicular axis, while equal directions keep the zero axis
  // and get the identity.
  const bool isOpposite = axis == Vector3(0) && degrees > 90;
  return AngleAxis(degrees, isOpposite ? AnyPerpendicular(Normalized(from)) : axis);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 z = Normalized(forward);
  const Vector3 x = Normalized(glm::cross(Normalized(up), z));
  // `up` is parallel to `forward`, or one of them has no direction, so no sideways axis exists.
  if (x == Vector3(0)) return FromToRotation(kForwardVector, z);
  return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

Matrix4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const glm::mat3 axes = glm::mat3_cast(rotation);
  return {Vector4(axes[0] * scale.x, 0), Vector4(axes[1] * scale.y, 0), Vector4(axes[2] * scale.z, 0),
          Vector4(position, 1)};
}

std::optional<Color> Color::Parse(std::string_view text) {
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);
  // After the '#', 3 or 4 characters mean one digit a channel, 6 or 8 mean two. A length of 5
  // counts as two digits and fails the next test.
  const size_t digits = text.size() > 4 ? 2 : 1;
  if (text.size() != 3 * digits && text.size() != 4 * digits) return std::nullopt;

  // Starting from 1 leaves the colour opaque when no alpha is given.
  Vector4 channels(1);
  for (int i = 0; !text.empty(); ++i, text.remove_prefix(digits)) {
    unsigned level = 0;
    // Both digits must be read: "1g" stops after the 1 and is refused.
    if (std::from_chars(text.data(), text.data() + digits, level, 16).ptr != text.data() + digits) return std::nullopt;
    channels[i] = static_cast<float>(level) / (digits == 2 ? 0xFF : 0xF);
  }
  return From(channels);
}

bool Rect::Overlaps(const Rect& other) const {
  // Strict, so rectangles that merely share an edge do not overlap. Bounds::Intersects does count
  // touching boxes.
  return glm::all(glm::lessThan(Min(), other.Max())) && glm::all(glm::lessThan(other.Min(), Max()));
}

bool Bounds::Contains(const Vector3& point) const { return Intersects({point, Vector3(0)}); }

bool Bounds::Intersects(const Bounds& other) const {
  return glm::all(glm::lessThanEqual(Min(), other.Max())) && glm::all(glm::lessThanEqual(other.Min(), Max()));
}

Bounds Bounds::Transformed(const Matrix4& matrix) const {
  Bounds moved{matrix * Vector4(center, 1), Vector3(0)};
  // Sums the extent that each turned axis contributes: a size of (2, 4, 6) turned 90 degrees about
  // z becomes (4, 2, 6).
  for (int axis = 0; axis < 3; ++axis) moved.size += glm::abs(Vector3(matrix[axis]) * size[axis]);
  return moved;
}

Plane Plane::Through(const Vector3& point, const Vector3& normal) {
  const Vector3 direction = Normalized(normal);
  return {direction, -glm::dot(direction, point)};
}

std::optional<float> Plane::Intersect(const Ray& ray) const {
  // How fast the signed distance changes along the ray: from 10 above a floor, straight down, it
  // is -1, and the result is 10.
  const float approach = glm::dot(normal, ray.direction);
  if (std::abs(approach) < 1e-6f) return std::nullopt;
  return -DistanceTo(ray.origin) / approach;
}

}  // namespace kiln
