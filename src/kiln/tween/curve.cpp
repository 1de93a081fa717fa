/*
 * Stores a curve's keys and reads its value at any time. SetKeys adds its keys through AddKey,
 * which keeps them finite, in order and with no two at one time. Evaluate relies on that for its
 * binary search and for dividing by the time between two keys.
 */
#include "kiln/tween/curve.h"

#include <algorithm>

#include "kiln/math/math.h"
#include "kiln/reflect/class.h"

namespace kiln {
namespace {

// The cubic in Bezier form, its inner points a third of the way along either slope. From value 0
// to 5 with both slopes 0 it gives 0.78 at t = 0.25 and 2.5 at t = 0.5.
float Hermite(const CurveKey& from, const CurveKey& to, float t) {
  const float third = (to.time - from.time) / 3;
  const float leaving = from.value + from.outSlope * third;
  const float arriving = to.value - to.inSlope * third;
  const float u = 1 - t;
  return u * u * u * from.value + 3 * u * t * (u * leaving + t * arriving) + t * t * t * to.value;
}

}  // namespace

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
  // With this slope at both keys the smooth shape is a straight line too. If the times are equal,
  // the second key replaces the first and the curve is endValue throughout.
  const float slope = startTime == endTime ? 0 : (endValue - startValue) / (endTime - startTime);
  return Curve({{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}});
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Written so that a NaN time gets the first value as well.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;

  // The time now lies strictly between the first key and the last, so `to` has a key before it. At
  // exactly a key's time that key is `from`, and t is 0.
  const auto to = std::ranges::upper_bound(keys_, time, {}, &CurveKey::time);
  const CurveKey& from = *std::prev(to);
  if (shape == Shape::kStepped) return from.value;
  const float t = (time - from.time) / (to->time - from.time);
  return shape == Shape::kLinear ? Lerp(from.value, to->value, t) : Hermite(from, *to, t);
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
  // Built aside, so that a key that throws leaves the old ones in place.
  Curve sorted;
  for (const CurveKey& key : keys) sorted.AddKey(key);
  keys_ = std::move(sorted.keys_);
}

void Curve::AddKey(const CurveKey& key) {
  if (!IsFinite(Vector4(key.time, key.value, key.inSlope, key.outSlope))) throw Error("a curve's key is not finite");
  const auto place = std::ranges::lower_bound(keys_, key.time, {}, &CurveKey::time);
  if (place != keys_.end() && place->time == key.time) {
    *place = key;
  } else {
    keys_.insert(place, key);
  }
}

void CurveKey::Describe(Class<CurveKey>& c) {
  // The defaults are for the two slopes, so [1, 5] makes a key where the curve lies flat.
  c.Constructor([](float at, float height, float in, float out) {
     return CurveKey{at, height, in, out};
   })
      .Names({"time", "value", "in", "out"})
      .Defaults(0.0f, 0.0f)
      .Field("time", &CurveKey::time, kSaved | kScript)
      .Field("value", &CurveKey::value, kSaved | kScript)
      .Field("inSlope", &CurveKey::inSlope, kSaved | kScript)
      .Field("outSlope", &CurveKey::outSlope, kSaved | kScript);
}

void Curve::Describe(Class<Curve>& c) {
  c.Constructor([] { return Curve(); })
      .Constructor([](std::vector<CurveKey> keys) { return Curve(std::move(keys)); })
      .Names({"keys"})
      .Static("Linear", &Curve::Linear)
      .Names({"startTime", "startValue", "endTime", "endValue"})
      .Property("keys", &Curve::Keys, &Curve::SetKeys, kSaved | kScript)
      .Field("shape", &Curve::shape, kSaved | kScript)
      .Property("endTime", &Curve::EndTime)
      .Method("Evaluate", &Curve::Evaluate)
      .Names({"time"})
      .Method("AddKey", &Curve::AddKey)
      .Names({"key"});
}

KILN_CLASS(CurveKey);
KILN_CLASS(Curve);
KILN_ENUM_AS("CurveShape", Curve::Shape, kSmooth, kLinear, kStepped);

}  // namespace kiln
