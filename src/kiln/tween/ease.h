#pragma once

namespace kiln {

/// How a change is spread over its time: In starts gently, Out ends gently.
enum class Ease {
  // clang-format off
  kLinear,
  kSineIn, kSineOut, kSineInOut,
  kQuadIn, kQuadOut, kQuadInOut,
  kCubicIn, kCubicOut, kCubicInOut,
  kQuartIn, kQuartOut, kQuartInOut,
  kQuintIn, kQuintOut, kQuintInOut,
  kExpoIn, kExpoOut, kExpoInOut,
  kCircIn, kCircOut, kCircInOut,
  kElasticIn, kElasticOut, kElasticInOut,
  kBackIn, kBackOut, kBackInOut,
  kBounceIn, kBounceOut, kBounceInOut,
  // clang-format on
};

/// How much of the change is made at `time`: exactly 0 up to 0, and exactly 1 from 1 on.
float Evaluate(Ease ease, float time);

}  // namespace kiln
