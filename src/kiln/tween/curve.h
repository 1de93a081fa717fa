#pragma once

#include <vector>

#include "kiln/reflect/fwd.h"

namespace kiln {

/// A point of a curve, with the slopes at which the curve arrives and leaves. In a file: [time, value, in, out].
struct CurveKey {
  float time = 0;
  float value = 0;
  float inSlope = 0;
  float outSlope = 0;

  bool operator==(const CurveKey&) const = default;

  static void Describe(Class<CurveKey>& c);
};

/// A number that changes with time, smoothly through its keys. In a file: {"keys": [[0, 0], [1, 5]]}.
class Curve {
 public:
  /// How it gets from one key to the next: along their slopes, in a straight line, or by a jump at the next key.
  enum class Shape { kSmooth, kLinear, kStepped };

  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

  static Curve Linear(float startTime, float startValue, float endTime, float endValue);

  /// Before the first key and after the last it keeps their values. Without keys it is 0.
  float Evaluate(float time) const;

  /// In order of time.
  const std::vector<CurveKey>& Keys() const { return keys_; }

  /// Both take keys in any order, and throw for a number that is not finite. A key replaces one of the same time.
  void SetKeys(std::vector<CurveKey> keys);
  void AddKey(const CurveKey& key);

  float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  bool operator==(const Curve&) const = default;

  static void Describe(Class<Curve>& c);

  Shape shape = Shape::kSmooth;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace kiln
