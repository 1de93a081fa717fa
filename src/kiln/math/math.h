#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string_view>

// Space: x right, y up, z away from the viewer. Angles are in degrees. A new vector is zero; a new quaternion or matrix
// is the identity.
namespace kiln {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr Vector3 kRightVector{1, 0, 0};
inline constexpr Vector3 kUpVector{0, 1, 0};
inline constexpr Vector3 kForwardVector{0, 0, 1};

/// Below this length a vector has no direction.
inline constexpr float kNegligibleLength = 1e-5f;

inline float Clamp01(float value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

/// From `a` to `b` as `t` goes from 0 to 1, and no further.
template <class T>
T Lerp(const T& a, const T& b, float t) {
  return a + (b - a) * Clamp01(t);
}

/// The vector at length 1, or zero when it has no direction.
template <int N>
glm::vec<N, float> Normalized(const glm::vec<N, float>& v) {
  const float length = glm::length(v);
  return length > kNegligibleLength ? v / length : glm::vec<N, float>(0);
}

template <int N>
glm::vec<N, float> MoveTowards(const glm::vec<N, float>& from, const glm::vec<N, float>& to, float step) {
  const float distance = glm::distance(from, to);
  return distance <= step || distance == 0 ? to : from + (to - from) * (step / distance);
}

template <int N>
bool IsFinite(const glm::vec<N, float>& v) {
  return !glm::any(glm::isnan(v)) && !glm::any(glm::isinf(v));
}

/// Whether two vectors are the same but for rounding. This is what == means in a script.
template <int N>
bool IsNear(const glm::vec<N, float>& a, const glm::vec<N, float>& b) {
  return glm::distance(a, b) < kNegligibleLength;
}

/// The angle between two directions, from 0 to 180; 0 when either has none.
float Angle(const Vector3& a, const Vector3& b);
float Angle(const Quaternion& a, const Quaternion& b);

/// The angle from `a` to `b`, positive counter-clockwise.
float SignedAngle(const Vector2& a, const Vector2& b);

/// Turns about z, then x, then y.
Quaternion FromEuler(const Vector3& degrees);

/// Angles from 0 up to 360 that FromEuler turns back into `rotation`.
Vector3 ToEuler(const Quaternion& rotation);

// These three give the identity for a vector without direction.
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUpVector);

/// Scales, then rotates, then moves.
Matrix4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

/// Channels from 0 to 1, not premultiplied.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static Color From(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

  /// Reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA".
  static std::optional<Color> Parse(std::string_view text);

  Vector4 ToVector() const { return {r, g, b, a}; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Color operator+(const Color& other) const { return From(ToVector() + other.ToVector()); }
  Color operator-(const Color& other) const { return From(ToVector() - other.ToVector()); }
  Color operator*(const Color& other) const { return From(ToVector() * other.ToVector()); }
  Color operator*(float factor) const { return From(ToVector() * factor); }
  bool operator==(const Color&) const = default;
};

/// An upright rectangle, from its bottom left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect Between(const Vector2& min, const Vector2& max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return Min() + Size() / 2.0f; }

  /// The left and bottom edges are inside; the right and top ones are not.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& other) const;
  bool operator==(const Rect&) const = default;
};

/// A box along the axes.
struct Bounds {
  Vector3 center;
  Vector3 size;

  static Bounds Between(const Vector3& min, const Vector3& max) { return {(min + max) / 2.0f, max - min}; }

  Vector3 Extents() const { return size / 2.0f; }
  Vector3 Min() const { return center - Extents(); }
  Vector3 Max() const { return center + Extents(); }
  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
  void Encapsulate(const Vector3& point) { *this = Between(glm::min(Min(), point), glm::max(Max(), point)); }

  /// The smallest box that holds this one after `matrix` has moved it.
  Bounds Transformed(const Matrix4& matrix) const;
};

struct Ray {
  Vector3 origin;
  Vector3 direction = kForwardVector;  ///< Of length 1.

  Vector3 At(float distance) const { return origin + direction * distance; }
};

/// The points p for which dot(normal, p) + distance is 0.
struct Plane {
  Vector3 normal = kUpVector;
  float distance = 0;

  static Plane Through(const Vector3& point, const Vector3& normal);

  /// Positive on the side that the normal points to.
  float DistanceTo(const Vector3& point) const { return glm::dot(normal, point) + distance; }

  /// How far along the ray the plane is met, negative behind its origin; nothing when the two are parallel.
  std::optional<float> Intersect(const Ray& ray) const;
};

}  // namespace kiln
