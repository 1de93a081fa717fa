/*
 * Checks the plane geometry, number and colour helpers with values that can be worked out by hand.
 * Most calls are made directly, and a few are repeated from a script to show how outputs, lists
 * and errors cross over. Many cases sit on a border, such as a segment's end, a zero length,
 * parallel lines or the smallest integer, because there the helpers follow rules of their own.
 */
#include "core/geometry/geometry.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;

using GeometryTest = test::EngineTest;

TEST_F(GeometryTest, TheClosestPointOfASegmentAndItsDistance) {
  // "projects" tells whether the perpendicular from the point meets the segment; if not, the
  // nearer end is the answer. For (12, 1) that end is (10, 0), so the distance is the root of 2² +
  // 1². The far end counts as a hit and the near end does not: (10, 4) gives true, (0, 4) false.
  struct Case {
    Vector2 point;
    bool projects;
    Vector2 closest;
    float distance;
  };
  const Case cases[] = {
      {{5, 3}, true, {5, 0}, 3},   {{-2, 0}, false, {0, 0}, 2}, {{12, 1}, false, {10, 0}, std::sqrt(5.0f)},
      {{10, 4}, true, {10, 0}, 4}, {{0, 4}, false, {0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::tuple(c.point.x, c.point.y)));
    Vector2 closest;
    float distance = 0;
    EXPECT_EQ(ZNUtils::ClosestPointOnLine({0, 0}, {10, 0}, c.point, closest, distance), c.projects);
    EXPECT_NEAR(closest.x, c.closest.x, 1e-4);
    EXPECT_NEAR(closest.y, c.closest.y, 1e-4);
    EXPECT_NEAR(distance, c.distance, 1e-4);
  }
  // A turned segment, from a script, whose outputs follow the result.
  EXPECT_EQ(Eval("local on, p, d = ZNUtils.ClosestPointOnLine(Vector2(0, 0), Vector2(0, 10), Vector2(3, 5)) "
                 "return on, math.floor(p.x * 1000 + 0.5), math.floor(p.y * 1000 + 0.5), math.floor(d * 1000 + 0.5)"),
            "true,0,5000,3000");
  Vector2 closest;
  float distance = 0;
  // A segment without length has no direction to project on, but both outputs are still filled in:
  // the point itself and the distance 3 - 1 = 2.
  EXPECT_FALSE(ZNUtils::ClosestPointOnLine({1, 1}, {1, 1}, {1, 3}, closest, distance));
  EXPECT_EQ(closest, Vector2(1, 1));
  EXPECT_FLOAT_EQ(distance, 2);
}

TEST_F(GeometryTest, AnglesLinesAndPolygons) {
  EXPECT_FLOAT_EQ(ZNUtils::CalcIncludedAngle(Vector2(1, 0), Vector2(0, 1)), 90);
  // The angle is signed, positive when turning counter-clockwise. A half turn comes out as -180,
  // not 180.
  EXPECT_FLOAT_EQ(ZNUtils::CalcIncludedAngle(Vector2(1, 0), Vector2(0, -1)), -90);
  EXPECT_FLOAT_EQ(ZNUtils::CalcIncludedAngle(Vector2(1, 0), Vector2(-1, 0)), -180);
  // Only x and z count for three-dimensional vectors. With y included the dot product would be -15
  // and the angle obtuse.
  EXPECT_FLOAT_EQ(ZNUtils::CalcIncludedAngle(Vector3(1, 5, 0), Vector3(0, -3, 1)), 90);

  const std::vector<Vector2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(ZNUtils::IsPointInPoly({5, 5}, square));
  EXPECT_FALSE(ZNUtils::IsPointInPoly({15, 5}, square));
  EXPECT_FALSE(ZNUtils::IsPointInPoly({-1, 5}, square));
  EXPECT_FALSE(ZNUtils::IsPointInPoly({0, 0}, {}));
  // (5, 5) lies exactly on the closing edge from (10, 10) to (0, 0), and here that does not count
  // as inside.
  EXPECT_EQ(Eval("return ZNUtils.IsPointInPoly(Vector2(5, 5), {Vector2(0, 0), Vector2(10, 0), Vector2(10, 10)})"),
            "false");

  EXPECT_FLOAT_EQ(ZNUtils::IsPointOnLine({5, 5}, {0, 0}, {10, 10}), 0);
  EXPECT_GT(ZNUtils::IsPointOnLine({5, 6}, {0, 0}, {10, 10}), 0);
  EXPECT_EQ(ZNUtils::CalcLineIntersection({0, 0}, {1, 1}, {0, 1}, {1, 0}), Vector2(0.5f, 0.5f));
  // Parallel lines raise no error; the caller has to test whether the result is finite.
  EXPECT_FALSE(IsFinite(ZNUtils::CalcLineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1})));
}

TEST_F(GeometryTest, APolygonLosesItsNeedlessPoints) {
  // (5, 0) and (10, 5) lie on straight edges, so they can go without changing the shape.
  const std::vector<Vector2> outline = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}};
  std::vector<Vector2> simplified;
  ZNUtils::OptimizePolygon(outline, simplified);
  EXPECT_THAT(simplified, ElementsAre(Vector2(0, 0), Vector2(10, 0), Vector2(10, 10), Vector2(0, 10)));
  // A tolerance of 0 keeps even points that are exactly in line. The output list is replaced, not
  // extended, by each call.
  ZNUtils::OptimizePolygon(outline, simplified, 0);
  EXPECT_EQ(simplified, outline);
  // Points that all lie on one line shrink to the first of them, so a result may have fewer than
  // three points.
  ZNUtils::OptimizePolygon({{0, 0}, {1, 0}, {2, 0}}, simplified);
  EXPECT_THAT(simplified, ElementsAre(Vector2(0, 0)));
  EXPECT_THROW(ZNUtils::OptimizePolygon({}, simplified), Error);
  EXPECT_EQ(Eval("return #ZNUtils.OptimizePolygon({Vector2(0, 0), Vector2(5, 0), Vector2(10, 0), Vector2(0, 9)})"),
            "3");
}

TEST_F(GeometryTest, NumbersAndColours) {
  // The range 10 times 0.2 gives a buffer of 2 beyond the limit. The sine of 0.1π is about 0.309,
  // so 12 is damped to about 10.618. An overshoot as small as 0.0005 gives the plain limit.
  EXPECT_NEAR(ZNUtils::Clamp(12, 0, 10, 0.2f, 1), 10 + std::sin(0.1f * kPi) * 2, 1e-4);
  EXPECT_FLOAT_EQ(ZNUtils::Clamp(10.0005f, 0, 10, 0.2f, 1), 10);
  // The buffer is 0.5 times 10, so the result goes no further than 5 below the lower limit.
  EXPECT_NEAR(ZNUtils::Clamp(-30, 0, 10, 0.5f), -5, 1e-4) << "beyond the damped overshoot the buffer is full";
  EXPECT_FLOAT_EQ(ZNUtils::Clamp(3, 5, 5, 1), 5);

  // The angle is in degrees and loses its fraction, so 30.9 gives the sine of 30. Results are
  // rounded too: 1 degree gives 0.01745 instead of 0.0174524.
  EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceSin(30.9f), 0.5f);
  EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceSin(-30), -0.5f);
  EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceSin(390), 0.5f);
  EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceSin(1), 0.01745f);
  EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceCos(0), 1);
  // 3e9 does not fit a 32-bit integer, so the angle must be reduced before it is converted.
  EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceSin(-3e9f), -ZNUtils::HighPerformanceSin(3e9f));
  EXPECT_THAT(ErrorOf("ZNUtils.HighPerformanceSin(math.huge)"), HasSubstr("HighPerformanceSin"));
  // The smallest integer has no positive counterpart, so it must be reduced before its sign is
  // dropped. The remainder is -128.
  EXPECT_EQ(ZNUtils::Hue2RGB(INT32_MIN), ZNUtils::Hue2RGB(INT32_MIN % 360));
  EXPECT_EQ(ZNUtils::Sqrt(0), 0);
  // The root is an approximation. Comparing the ratio holds tiny and large numbers to the same 0.2
  // percent.
  for (const float n : {4.0f, 2.0f, 1e-6f, 12345.0f}) EXPECT_NEAR(ZNUtils::Sqrt(n) / std::sqrt(n), 1, 0.002) << n;

  EXPECT_EQ(ZNUtils::Hue2RGB(90), (Color{0.5f, 1, 0, 1}));
  // A negative hue is taken by its size and not wrapped around: -90 gives the colour of 90, not of
  // 270.
  EXPECT_EQ(ZNUtils::Hue2RGB(-90, 0.5f), (Color{0.5f, 1, 0, 0.5f}));
  EXPECT_FLOAT_EQ(ZNUtils::RGB2Hue({0, 0, 1}), 240);
  EXPECT_FLOAT_EQ(ZNUtils::RGB2Hue({0.3f, 0.3f, 0.3f}), 0);
  for (const int hue : {0, 45, 120, 200, 300, 359}) EXPECT_NEAR(ZNUtils::RGB2Hue(ZNUtils::Hue2RGB(hue)), hue, 1e-3);

  EXPECT_EQ(ZNUtils::CalcLayer({}), 0);
  // The two layers are bits 0 and 5, so the mask is 33. An unknown name sets only the top bit
  // instead of failing.
  EXPECT_EQ(Eval("return ZNUtils.CalcLayer({'Default', 'UI'}), ZNUtils.CalcLayer({'no such layer'})"),
            fmt::format("{},{}", 1 | 1 << 5, INT32_MIN));
  EXPECT_EQ(Eval("return ZNUtils.Clamp(12, 0, 10, 0.2, 1) > 10, ZNUtils.HighPerformanceSin(90)"), "true,1.0");
}

}  // namespace
}  // namespace plumwick
