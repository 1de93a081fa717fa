#pragma once

#include <vector>

#include "kiln/math/math.h"

/// Plane geometry for gameplay code, with angles in degrees. Every one of these is a script's too.
namespace plumwick::ZNUtils {

/// Whether `point` projects onto the segment, at its start excluded and at its end included. `retPoint` is the foot of
/// the perpendicular, or else the nearer end (the second on a tie), and `d` the distance to it.
bool ClosestPointOnLine(const kiln::Vector2& linePt1, const kiln::Vector2& linePt2, const kiln::Vector2& point,
                        kiln::Vector2& retPoint, float& d);

/// From -180 to 180, counter-clockwise positive; opposite directions give -180.
float CalcIncludedAngle(const kiln::Vector2& from, const kiln::Vector2& to);

/// The same on the vectors' x and z.
float CalcIncludedAngle(const kiln::Vector3& from, const kiln::Vector3& to);

/// By the even-odd rule; the polygon closes from its last point to its first.
bool IsPointInPoly(const kiln::Vector2& testPoint, const std::vector<kiln::Vector2>& poly);

/// The cross product of (start - p) and (end - p): 0 on the line, and its sign tells the side.
float IsPointOnLine(const kiln::Vector2& p, const kiln::Vector2& start, const kiln::Vector2& end);

/// Where the line through p1 and p2 meets that through p3 and p4; infinite or not a number for parallel lines.
kiln::Vector2 CalcLineIntersection(const kiln::Vector2& p1, const kiln::Vector2& p2, const kiln::Vector2& p3,
                                   const kiln::Vector2& p4);

/// Drops each point that makes a triangle of doubled area below `optimization` with its neighbours. Throws for no
/// points.
void OptimizePolygon(const std::vector<kiln::Vector2>& inpoints, std::vector<kiln::Vector2>& outpoints,
                     float optimization = 1);

/// Clamps softly: past the range the answer leaves it by at most the range's width times `bufferFactor`, nearing that
/// as the overshoot nears the width times `damping`.
float Clamp(float value, float min, float max, float bufferFactor, float damping = 2);

/// From a table of whole degrees, to five decimals.
float HighPerformanceSin(float angle);
float HighPerformanceCos(float angle);

/// Close to the square root, within 0.2 %, of a number that is not negative.
float Sqrt(float number);

/// The brightest, fullest colour of a hue; a negative hue is mirrored.
kiln::Color Hue2RGB(int hue, float alpha = 1);
float RGB2Hue(const kiln::Color& colour);

/// An unknown name sets bit 31.
int32_t CalcLayer(const std::vector<std::string>& layers);

}  // namespace plumwick::ZNUtils
