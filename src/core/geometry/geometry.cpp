/*
 * Supplies plane geometry, a soft clamp, fast approximations of sine, cosine and square root, hue
 * conversion and layer masks. The functions are independent of each other apart from a few: the
 * segment test uses the signed angle to build its frame, the cosine is a shifted sine, and the
 * sine reads a table of whole degrees. Results go back by value or through reference parameters.
 * The block at the end registers the functions for scripts.
 */
#include "core/geometry/geometry.h"

#include <array>
#include <bit>
#include <cmath>

#include "kiln/object/scene_object.h"
#include "kiln/reflect/class.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr int kDegrees = 360;
constexpr float kSinDecimals = 1e5f;
constexpr float kSinglePi = 3.1415927f;
constexpr float kOvershootEpsilon = 0.001f;
constexpr int32_t kInverseRootMagic = 0x5F375A86;
constexpr int kHueSector = 60;

// Holds one entry for each whole degree from 0 to 359. Rounding removes the residue of
// floating-point pi, so the entry for 180 is 0 and not a tiny fraction.
struct SinTable {
  SinTable() {
    for (int k = 0; k < kDegrees; ++k) {
      s_sin_values[k] = static_cast<float>(std::round(std::sin(k * M_PI / 180) * kSinDecimals) / kSinDecimals);
    }
  }

  std::array<float, kDegrees> s_sin_values;
};

/// One point of OptimizePolygon's ring.
struct Vector2Node {
  Vector2 point;
  // An index into the ring, so it stays valid while the vector grows.
  int next = 0;
};

/// Twice the area of the triangle c, m, n.
float DoubledArea(const Vector2& c, const Vector2& m, const Vector2& n) {
  return std::abs((c.x - m.x) * (n.y - m.y) - (c.y - m.y) * (n.x - m.x));
}

}  // namespace

bool ZNUtils::ClosestPointOnLine(const Vector2& linePt1, const Vector2& linePt2, const Vector2& point,
                                 Vector2& retPoint, float& d) {
  // In the segment's own frame the segment runs along x from 0.
  const float angle = CalcIncludedAngle(Vector2(1, 0), linePt2 - linePt1);
  // Moves the origin to linePt1 and turns x along the segment. Through the inverse, the start
  // becomes (0, 0), the end (length, 0), and a point's y its signed distance from the line.
  const Matrix4 frame = Compose(Vector3(linePt1, 0), AngleAxis(angle, kForwardVector), Vector3(1));
  const Matrix4 inverse = glm::inverse(frame);
  const Vector2 q = inverse * Vector4(point, 0, 1);
  const Vector2 e = inverse * Vector4(linePt2, 0, 1);
  // True just when 0 < q.x <= e.x. For the segment (0, 0) to (4, 0), the point (1, 3) passes with
  // foot (1, 0) and distance 3, while (7, 4) fails and gets the end (4, 0) at distance 5.
  if ((q.x > 0) != (q.x > e.x)) {
    d = std::abs(q.y);
    retPoint = frame * Vector4(q.x, 0, 0, 1);
    return true;
  }
  const float toStart = glm::length(q);
  const float toEnd = glm::length(q - e);
  d = std::min(toStart, toEnd);
  retPoint = toStart < toEnd ? linePt1 : linePt2;
  return false;
}

float ZNUtils::CalcIncludedAngle(const Vector2& from, const Vector2& to) {
  const float angle = Angle(Vector3(from, 0), Vector3(to, 0));
  // The cross product supplies the sign: from (1, 0) to (0, 1) is 90, and the other way round -90.
  // A cross product of zero takes the negative branch, which is why opposite directions give -180.
  return from.x * to.y - from.y * to.x > 0 ? angle : -angle;
}

// With z in the place of y, a turn from x towards z is positive.
float ZNUtils::CalcIncludedAngle(const Vector3& from, const Vector3& to) {
  return CalcIncludedAngle(Vector2(from.x, from.z), Vector2(to.x, to.z));
}

bool ZNUtils::IsPointInPoly(const Vector2& testPoint, const std::vector<Vector2>& poly) {
  bool inside = false;
  // `j` trails `i` and starts at the last point, which closes the polygon. For an empty one the
  // subtraction wraps around, but the loop never runs and the answer is false.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2& a = poly[i];
    const Vector2& b = poly[j];
    // Treating a vertex at the very height of the point as not above it makes a crossing at a
    // shared vertex count once. It also skips level edges, so the division below never has a zero
    // divisor.
    if ((a.y > testPoint.y) == (b.y > testPoint.y)) continue;
    const float x = a.x + (b.x - a.x) * (a.y - testPoint.y) / (a.y - b.y);
    // Counts the edges to the left of the point. In the square from (0, 0) to (2, 2), the point
    // (1, 1) has one of them, at x = 0, and is inside.
    if (testPoint.x > x) inside = !inside;
  }
  return inside;
}

// Gives a signed number, not a yes or no. With start (0, 0) and end (1, 0), p = (0, 1) gives 1:
// positive means left of the way from start to end.
float ZNUtils::IsPointOnLine(const Vector2& p, const Vector2& start, const Vector2& end) {
  return (start.x - p.x) * (end.y - p.y) - (start.y - p.y) * (end.x - p.x);
}

// The lines are unbounded, so the answer may lie outside both pairs of points. (0, 0)-(2, 2) and
// (0, 2)-(2, 0) give x = 8 / 8 and y = -8 / -8, thus (1, 1).
Vector2 ZNUtils::CalcLineIntersection(const Vector2& p1, const Vector2& p2, const Vector2& p3, const Vector2& p4) {
  const float dx1 = p2.x - p1.x, dy1 = p2.y - p1.y, dx2 = p4.x - p3.x, dy2 = p4.y - p3.y;
  const float x = (dx1 * (p3.y - p1.y) * dx2 + p1.x * dy1 * dx2 - p3.x * dx1 * dy2) / (dy1 * dx2 - dx1 * dy2);
  const float y = (dy1 * (p3.x - p1.x) * dy2 + p1.y * dx1 * dy2 - p3.y * dy1 * dx2) / (dx1 * dy2 - dy1 * dx2);
  return {x, y};
}

// The points are copied into the ring before the output is cleared, so both parameters may be the
// same vector. At least one point survives, however large `optimization` is.
void ZNUtils::OptimizePolygon(const std::vector<Vector2>& inpoints, std::vector<Vector2>& outpoints,
                              float optimization) {
  if (inpoints.empty()) throw Error("OptimizePolygon needs at least one point");
  std::vector<Vector2Node> ring;
  for (size_t i = 0; i < inpoints.size(); ++i)
    ring.push_back({inpoints[i], static_cast<int>((i + 1) % inpoints.size())});

  constexpr int kStart = 0;
  int current = kStart;
  for (;;) {
    const int middle = ring[current].next;
    const int after = ring[middle].next;
    // After a drop, `current` stays and is judged with its new neighbour. With a limit of 1, the
    // points (0, 0), (1, 0), (2, 0), (2, 2), (0, 2) lose (1, 0), whose doubled area is 0; the
    // others give 4. The start is judged last, which ends the walk.
    if (optimization > DoubledArea(ring[current].point, ring[middle].point, ring[after].point)) {
      ring[current].next = after;
      if (middle == kStart) break;
    } else {
      current = middle;
      if (current == kStart) break;
    }
  }

  outpoints.clear();
  // Begins at `current` and not at the start, because the start itself may just have been dropped.
  int node = current;
  do {
    outpoints.push_back(ring[node].point);
    node = ring[node].next;
  } while (node != current);
}

// With a range of 0 to 10, a factor of 0.5 and a damping of 2, the value 15 gives t = 0.25 and
// about 11.9. From 30 on, t is 1 and the answer stays at 15.
float ZNUtils::Clamp(float value, float min, float max, float bufferFactor, float damping) {
  const float clamped = value < min ? min : value > max ? max : value;
  const float overshoot = std::abs(value - clamped);
  if (overshoot <= kOvershootEpsilon) return clamped;
  const float range = std::abs(max - min);
  // An empty range would make the division below one by zero.
  if (range == 0) return clamped;
  const float t = std::min(1.0f, overshoot / range / damping);
  const float soft = std::sin(t * kSinglePi * 0.5f) * range * std::abs(bufferFactor);
  return value > clamped ? clamped + soft : clamped - soft;
}

// Fractions are cut towards zero: 390.7 reads entry 30 and gives 0.5, and -30.9 gives -0.5 by the
// sine's odd symmetry. A value that is not finite has no valid conversion to an index, hence the
// throw.
float ZNUtils::HighPerformanceSin(float angle) {
  if (!std::isfinite(angle)) throw Error("HighPerformanceSin takes no angle of {}", angle);
  const int degrees = static_cast<int>(std::fmod(std::trunc(angle), kDegrees));
  const auto& table = Service<SinTable>().s_sin_values;
  return degrees < 0 ? -table[-degrees] : table[degrees];
}

float ZNUtils::HighPerformanceCos(float angle) { return HighPerformanceSin(angle + 90); }

float ZNUtils::Sqrt(float number) {
  if (number == 0) return 0;
  const int32_t bits = std::bit_cast<int32_t>(number);
  float y = std::bit_cast<float>(kInverseRootMagic - (bits >> 1));
  // One Newton step refines the estimate of 1 / sqrt(number) taken from the float's bits.
  // Multiplying by the number then gives the root: for 4, about 0.5 * 4 = 2.
  y = y * (1.5f + y * (number * -0.5f * y));
  return y * number;
}

Color ZNUtils::Hue2RGB(int hue, float alpha) {
  // Widened first because the lowest int has no positive counterpart. Hue 90 falls in sector 1
  // with f = 0.5 and gives (0.5, 1, 0), as does -90.
  const int h = static_cast<int>(std::abs(int64_t{hue}) % kDegrees);
  const float f = static_cast<float>(h % kHueSector) / kHueSector;
  const Vector3 sectors[] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  const Vector3& rgb = sectors[h / kHueSector];
  return {rgb.r, rgb.g, rgb.b, alpha};
}

float ZNUtils::RGB2Hue(const Color& colour) {
  const float max = std::max({colour.r, colour.g, colour.b});
  const float diff = max - std::min({colour.r, colour.g, colour.b});
  // Grey has all components equal and ends here with 0, so the later branches never divide by a
  // zero `diff`. (1, 0, 0.5) goes to the next line and gives -30 + 360 = 330.
  if (colour.r == max && colour.g >= colour.b) return diff == 0 ? 0 : (colour.g - colour.b) * 60 / diff;
  if (colour.r == max) return (colour.g - colour.b) * 60 / diff + 360;
  if (colour.g == max) return (colour.b - colour.r) * 60 / diff + 120;
  if (colour.b == max) return (colour.r - colour.g) * 60 / diff + 240;
  return 0;
}

int32_t ZNUtils::CalcLayer(const std::vector<std::string>& layers) {
  constexpr int kLayerBits = 31;
  uint32_t mask = 0;
  // Layers 0 and 8 give 1 + 256 = 257. The `&` keeps the shift within 0 to 31, and the unsigned 1
  // lets bit 31 be set without signed overflow.
  for (const std::string& name : layers) mask |= 1u << (LayerFromName(name) & kLayerBits);
  return static_cast<int32_t>(mask);
}

KILN_NAMESPACE(ZNUtils, [](Namespace& c) {
  using V2 = const Vector2&;
  using V3 = const Vector3&;
  c.Static("ClosestPointOnLine", &ZNUtils::ClosestPointOnLine)
      .Names({"linePt1", "linePt2", "point", "retPoint", "d"})
      .Static<float (*)(V2, V2)>("CalcIncludedAngle", &ZNUtils::CalcIncludedAngle)
      .Names({"from", "to"})
      .Static<float (*)(V3, V3)>("CalcIncludedAngle", &ZNUtils::CalcIncludedAngle)
      .Names({"from", "to"})
      .Static("IsPointInPoly", &ZNUtils::IsPointInPoly)
      .Names({"testPoint", "poly"})
      .Static("IsPointOnLine", &ZNUtils::IsPointOnLine)
      .Names({"p", "start", "end"})
      .Static("CalcLineIntersection", &ZNUtils::CalcLineIntersection)
      .Names({"p1", "p2", "p3", "p4"})
      .Static("OptimizePolygon", &ZNUtils::OptimizePolygon)
      .Names({"inpoints", "outpoints", "optimization"})
      .Defaults(1.0f)
      .Static("Clamp", &ZNUtils::Clamp)
      .Names({"value", "min", "max", "bufferFactor", "damping"})
      .Defaults(2.0f)
      .Static("HighPerformanceSin", &ZNUtils::HighPerformanceSin)
      .Names({"angle"})
      .Static("HighPerformanceCos", &ZNUtils::HighPerformanceCos)
      .Names({"angle"})
      .Static("Sqrt", &ZNUtils::Sqrt)
      .Names({"number"})
      .Static("Hue2RGB", &ZNUtils::Hue2RGB)
      .Names({"hue", "alpha"})
      .Defaults(1.0f)
      .Static("RGB2Hue", &ZNUtils::RGB2Hue)
      .Names({"colour"})
      .Static("CalcLayer", &ZNUtils::CalcLayer)
      .Names({"layers"});
});

}  // namespace plumwick
