// The maths types as scenes and scripts see them.

#include "kiln/math/math.h"
#include "kiln/reflect/class.h"

namespace kiln {
namespace {

// Registers what Vector2, Vector3 and Vector4 have in common. Only x and y are named here because
// all three types own them; the callers add z and w, their constructors and their conversions. An
// entry placed here must therefore compile for two, three and four components.
template <class V>
void DescribeVector(Class<V>& c) {
  // Names describes the function registered right before it, so nothing may come between the two.
  // __mul is registered three times so that v * 2, 2 * v and v * v all work; the last goes
  // component by component, so (1, 2) * (3, 4) is (3, 8), while Dot gives 11. For (3, 4) magnitude
  // is 5 and sqrMagnitude is 25, which needs no square root. __eq asks IsNear instead of comparing
  // the components exactly.
  c.Field("x", &V::x, kSaved | kScript)
      .Field("y", &V::y, kSaved | kScript)
      .Property("magnitude", [](const V& v) { return glm::length(v); })
      .Property("sqrMagnitude", [](const V& v) { return glm::dot(v, v); })
      .Property("normalized", [](const V& v) { return Normalized(v); })
      .Constant("zero", V(0))
      .Constant("one", V(1))
      .Static("Dot", [](V a, V b) { return glm::dot(a, b); })
      .Names({"a", "b"})
      .Static("Distance", [](V a, V b) { return glm::distance(a, b); })
      .Names({"a", "b"})
      .Static("Lerp", [](V a, V b, float t) { return Lerp(a, b, t); })
      .Names({"a", "b", "t"})
      .Static("MoveTowards", [](V from, V to, float step) { return MoveTowards(from, to, step); })
      .Names({"from", "to", "step"})
      .Static("__add", [](V a, V b) { return a + b; })
      .Names({"a", "b"})
      .Static("__sub", [](V a, V b) { return a - b; })
      .Names({"a", "b"})
      .Static("__mul", [](V v, float factor) { return v * factor; })
      .Names({"v", "factor"})
      .Static("__mul", [](float factor, V v) { return v * factor; })
      .Names({"factor", "v"})
      .Static("__mul", [](V a, V b) { return a * b; })
      .Names({"a", "b"})
      .Static("__div", [](V v, float divisor) { return v / divisor; })
      .Names({"v", "divisor"})
      .Static("__unm", [](V v) { return -v; })
      .Names({"v"})
      .Static("__eq", [](V a, V b) { return IsNear(a, b); })
      .Names({"a", "b"})
      .Static("__tostring",
              [](V v) {
                std::string text;
                // The bracket goes before the first component and a comma before each later one,
                // so one loop serves every length. The g format drops trailing zeros: a Vector3 of
                // 1, 2.5 and 0 becomes "(1, 2.5, 0)".
                for (int i = 0; i < V::length(); ++i) text += fmt::format("{}{:g}", i == 0 ? "(" : ", ", v[i]);
                return text + ")";
              })
      .Names({"v"});
}

void DescribeVector2(Class<Vector2>& c) {
  c.Summary(
      "A point or a direction on the plane or the screen, x right, y up; it adds, subtracts and scales with + - * /");
  DescribeVector(c);
  // With both defaults a script may leave out y, or both numbers. The conversion from Vector3
  // drops z, so (1, 2, 3) becomes (1, 2); the constants for right and up are cut down from the 3D
  // ones in the same way.
  c.Constructor([](float x, float y) { return Vector2(x, y); })
      .Names({"x", "y"})
      .Defaults(0, 0)
      .ConvertsFrom([](Vector3 v) { return Vector2(v); })
      .Constant("right", Vector2(kRightVector))
      .Constant("up", Vector2(kUpVector))
      .Static("SignedAngle", &SignedAngle)
      .Names({"a", "b"});
}

void DescribeVector3(Class<Vector3>& c) {
  c.Summary("A point or a direction in space, x right, y up, z away; it adds, subtracts and scales with + - * /");
  // Runs before z is added, so the fields are registered in the order x, y, z.
  DescribeVector(c);
  // The conversion from Vector2 puts z at 0. Together with the opposite conversion in
  // DescribeVector2, a Vector3 that passes through a Vector2 comes back with its z lost: (1, 2, 3)
  // returns as (1, 2, 0).
  c.Field("z", &Vector3::z, kSaved | kScript)
      .Constructor([](float x, float y, float z) { return Vector3(x, y, z); })
      .Names({"x", "y", "z"})
      .Defaults(0, 0, 0)
      .ConvertsFrom([](Vector2 v) { return Vector3(v, 0); })
      .Constant("right", kRightVector)
      .Constant("up", kUpVector)
      .Constant("forward", kForwardVector)
      .Static("Cross", [](Vector3 a, Vector3 b) { return glm::cross(a, b); })
      .Names({"a", "b"})
      .Static("Angle", [](Vector3 a, Vector3 b) { return Angle(a, b); })
      .Names({"a", "b"});
}

void DescribeVector4(Class<Vector4>& c) {
  DescribeVector(c);
  // Unlike the two smaller vectors, this one registers no conversion, so a script has to give the
  // components itself; those it leaves out are 0.
  c.Field("z", &Vector4::z, kSaved | kScript)
      .Field("w", &Vector4::w, kSaved | kScript)
      .Constructor([](float x, float y, float z, float w) { return Vector4(x, y, z, w); })
      .Names({"x", "y", "z", "w"})
      .Defaults(0, 0, 0, 0);
}

// Rotations are expected to have unit length: Inverse returns the conjugate, which equals the true
// inverse only then. Slerp clamps t, so 1.5 gives the same result as 1. In a * b the rotation b
// acts first, so (a * b) * v equals a * (b * v). Two quaternions count as equal when Angle between
// them is below 0.01, not when their components match.
void DescribeQuaternion(Class<Quaternion>& c) {
  // Scripts give x, y, z, w, but the glm constructor takes w first, so the lambda reorders them;
  // passing them straight through would turn the rotation into another one. __tostring prints in
  // the script's order, so its text matches the constructor's arguments.
  c.Field("x", &Quaternion::x, kSaved | kScript)
      .Field("y", &Quaternion::y, kSaved | kScript)
      .Field("z", &Quaternion::z, kSaved | kScript)
      .Field("w", &Quaternion::w, kSaved | kScript)
      .Constructor([](float x, float y, float z, float w) { return Quaternion(w, x, y, z); })
      .Names({"x", "y", "z", "w"})
      .Property("eulerAngles", &ToEuler)
      .Constant("identity", Quaternion())
      .Static("Euler", &FromEuler)
      .Names({"degrees"})
      .Static("Euler",
              [](float x, float y, float z) {
                // Packs the three angles into one vector, so both forms of Euler go through
                // FromEuler and give the same rotation.
                return FromEuler({x, y, z});
              })
      .Names({"x", "y", "z"})
      .Static("AngleAxis", &AngleAxis)
      .Names({"degrees", "axis"})
      .Static("FromToRotation", &FromToRotation)
      .Names({"from", "to"})
      .Static("LookRotation", &LookRotation)
      .Names({"forward", "up"})
      .Defaults(kUpVector)
      .Static("Angle", [](Quaternion a, Quaternion b) { return Angle(a, b); })
      .Names({"a", "b"})
      .Static("Inverse", [](Quaternion q) { return glm::conjugate(q); })
      .Names({"q"})
      .Static("Slerp", [](Quaternion a, Quaternion b, float t) { return glm::slerp(a, b, Clamp01(t)); })
      .Names({"a", "b", "t"})
      .Static("__mul", [](Quaternion a, Quaternion b) { return a * b; })
      .Names({"a", "b"})
      .Static("__mul", [](Quaternion q, Vector3 v) { return q * v; })
      .Names({"q", "v"})
      .Static("__eq", [](Quaternion a, Quaternion b) { return Angle(a, b) < 0.01f; })
      .Names({"a", "b"})
      .Static("__tostring", [](Quaternion q) { return fmt::format("({:g}, {:g}, {:g}, {:g})", q.x, q.y, q.z, q.w); })
      .Names({"q"});
}

void DescribeMatrix4(Class<Matrix4>& c) {
  // MultiplyPoint extends the point with w = 1, so translation applies; MultiplyVector uses w = 0,
  // so it does not. With a matrix that only moves by (5, 0, 0), the point (1, 0, 0) becomes (6, 0,
  // 0) and the vector (1, 0, 0) stays as it is. The resulting w is dropped without dividing by it,
  // so a projection matrix gets no perspective division here. In a * b, b is applied first.
  c.Constant("identity", Matrix4())
      .Static("Compose", &Compose)
      .Names({"position", "rotation", "scale"})
      .Property("inverse", [](const Matrix4& m) { return glm::inverse(m); })
      .Method("MultiplyPoint", [](const Matrix4& m, Vector3 point) { return Vector3(m * Vector4(point, 1)); })
      .Names({"point"})
      .Method("MultiplyVector", [](const Matrix4& m, Vector3 vector) { return Vector3(m * Vector4(vector, 0)); })
      .Names({"vector"})
      .Static("__mul", [](Matrix4 a, Matrix4 b) { return a * b; })
      .Names({"a", "b"});
}

// Serves as both the constructor from text and the implicit conversion, so a bad string raises the
// same Error in both cases instead of turning into some default colour.
Color ParseColor(const std::string& text) {
  if (const auto color = Color::Parse(text)) return *color;
  throw Error("\"{}\" is not a colour like \"#FF8800\"", text);
}

void DescribeColor(Class<Color>& c) {
  c.Summary("A colour of red, green, blue and alpha from 0 to 1: Color(1, 0.5, 0, 1)");
  // The single default belongs to the last parameter, alpha, so Color(1, 0.5, 0) is opaque. The
  // second constructor takes text. Equality compares the four channels as a vector through IsNear,
  // as the vector types do.
  c.Field("r", &Color::r, kSaved | kScript)
      .Field("g", &Color::g, kSaved | kScript)
      .Field("b", &Color::b, kSaved | kScript)
      .Field("a", &Color::a, kSaved | kScript)
      .Constructor([](float r, float g, float b, float a) {
        return Color{r, g, b, a};
      })
      .Names({"r", "g", "b", "a"})
      .Defaults(1)
      .Constructor(&ParseColor)
      .Names({"text"})
      .ConvertsFrom(&ParseColor)
      .Constant("white", Color::White())
      .Constant("black", Color::Black())
      .Constant("clear", Color::Clear())
      .Method("WithAlpha", &Color::WithAlpha)
      .Names({"alpha"})
      .Static("Lerp", &Lerp<Color>)
      .Names({"a", "b", "t"})
      .Static("__mul", [](Color a, Color b) { return a * b; })
      .Names({"a", "b"})
      .Static("__mul", [](Color color, float factor) { return color * factor; })
      .Names({"color", "factor"})
      .Static("__eq", [](Color a, Color b) { return IsNear(a.ToVector(), b.ToVector()); })
      .Names({"a", "b"})
      .Static("__tostring", [](Color k) { return fmt::format("RGBA({:g}, {:g}, {:g}, {:g})", k.r, k.g, k.b, k.a); })
      .Names({"k"});
}

void DescribeRect(Class<Rect>& c) {
  // The constructor has no defaults, so all four numbers must be given. min, max, size and center
  // are computed by getters and have no setter; a script changes the rectangle through the four
  // fields. __eq uses the == of Rect, not IsNear.
  c.Field("x", &Rect::x, kSaved | kScript)
      .Field("y", &Rect::y, kSaved | kScript)
      .Field("width", &Rect::width, kSaved | kScript)
      .Field("height", &Rect::height, kSaved | kScript)
      .Constructor([](float x, float y, float width, float height) {
        return Rect{x, y, width, height};
      })
      .Names({"x", "y", "width", "height"})
      .Property("min", &Rect::Min)
      .Property("max", &Rect::Max)
      .Property("size", &Rect::Size)
      .Property("center", &Rect::Center)
      .Method("Contains", &Rect::Contains)
      .Names({"p"})
      .Method("Overlaps", &Rect::Overlaps)
      .Names({"other"})
      .Static("__eq", [](Rect a, Rect b) { return a == b; })
      .Names({"a", "b"})
      .Static("__tostring",
              [](Rect r) {
                return fmt::format("(x: {:g}, y: {:g}, width: {:g}, height: {:g})", r.x, r.y, r.width, r.height);
              })
      .Names({"r"});
}

void DescribeBounds(Class<Bounds>& c) {
  // Only center and size are stored and saved. extents, min and max are worked out from the object
  // on each read, so they follow a change to either field.
  c.Field("center", &Bounds::center, kSaved | kScript)
      .Field("size", &Bounds::size, kSaved | kScript)
      .Constructor([](Vector3 center, Vector3 size) {
        return Bounds{center, size};
      })
      .Names({"center", "size"})
      .Property("extents", &Bounds::Extents)
      .Property("min", &Bounds::Min)
      .Property("max", &Bounds::Max)
      .Method("Contains", &Bounds::Contains)
      .Names({"point"})
      .Method("Intersects", &Bounds::Intersects)
      .Names({"other"})
      .Method("Encapsulate", &Bounds::Encapsulate)
      .Names({"point"})
      .Static("__tostring",
              [](Bounds b) {
                // Both vectors are spelled out in the form that DescribeVector prints: a unit box
                // at the origin gives "(center: (0, 0, 0), size: (1, 1, 1))".
                return fmt::format("(center: ({:g}, {:g}, {:g}), size: ({:g}, {:g}, {:g}))", b.center.x, b.center.y,
                                   b.center.z, b.size.x, b.size.y, b.size.z);
              })
      .Names({"b"});
}

void DescribeRay(Class<Ray>& c) {
  // The fields of Ray and Plane are registered without the kSaved and kScript flags that the other
  // types here pass.
  c.Field("origin", &Ray::origin)
      .Field("direction", &Ray::direction)
      .Constructor([](Vector3 origin, Vector3 direction) {
        // The direction is brought to unit length here only: (0, 0, 5) is stored as (0, 0, 1). The
        // field exposes the plain member, so code that sets it directly must normalise it itself.
        return Ray{origin, Normalized(direction)};
      })
      .Names({"origin", "direction"})
      .Method("At", &Ray::At)
      .Names({"distance"});
}

void DescribePlane(Class<Plane>& c) {
  c.Field("normal", &Plane::normal)
      .Field("distance", &Plane::distance)
      .Constructor([](Vector3 normal, float distance) {
        // Only the normal is scaled; distance is kept as given. Plane((0, 2, 0), 3) stores the
        // normal (0, 1, 0) with distance 3, not 1.5, so the distance must be meant for the unit
        // normal.
        return Plane{Normalized(normal), distance};
      })
      .Names({"normal", "distance"})
      .Static("Through", &Plane::Through)
      .Names({"point", "normal"})
      .Method("DistanceTo", &Plane::DistanceTo)
      .Names({"point"})
      .Method("Intersect", &Plane::Intersect)
      .Names({"ray"});
}

}  // namespace

// Each type is paired with a free function from above, because glm's vectors cannot carry a static
// Describe of their own. A new maths type needs both its function and a line here.
KILN_CLASS_WITH(Vector2, DescribeVector2);
KILN_CLASS_WITH(Vector3, DescribeVector3);
KILN_CLASS_WITH(Vector4, DescribeVector4);
KILN_CLASS_WITH(Quaternion, DescribeQuaternion);
KILN_CLASS_WITH(Matrix4, DescribeMatrix4);
KILN_CLASS_WITH(Color, DescribeColor);
KILN_CLASS_WITH(Rect, DescribeRect);
KILN_CLASS_WITH(Bounds, DescribeBounds);
KILN_CLASS_WITH(Ray, DescribeRay);
KILN_CLASS_WITH(Plane, DescribePlane);

}  // namespace kiln
