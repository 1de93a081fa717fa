/*
 * Turns an Ease and a time into a share of the change, by looking up one of Tweeny's formulas in a
 * table indexed by the enum's value. The table must therefore list its formulas in the order of
 * Ease; the static_assert compares only the count, so two swapped entries would still compile.
 */
#include "kiln/tween/ease.h"

#include <cmath>
#include <type_traits>

// It counts on the two above.
#include <tweeny/easing.h>

#include "kiln/reflect/class.h"

namespace kiln {
namespace {

using tweeny::easing;
using Formula = float (*)(float time, float start, float end);

// Through a template of our own, since not every compiler takes the address of a static member through an object.
template <const auto& kEasing>
float Run(float time, float start, float end) {
  // kEasing is a template argument, so each instance is a plain function whose address fits in
  // kFormulas.
  return kEasing.run(time, start, end);
}

// clang-format off
constexpr Formula kFormulas[] = {
    Run<easing::linear>,
    Run<easing::sinusoidalIn>, Run<easing::sinusoidalOut>, Run<easing::sinusoidalInOut>,
    Run<easing::quadraticIn>, Run<easing::quadraticOut>, Run<easing::quadraticInOut>,
    Run<easing::cubicIn>, Run<easing::cubicOut>, Run<easing::cubicInOut>,
    Run<easing::quarticIn>, Run<easing::quarticOut>, Run<easing::quarticInOut>,
    Run<easing::quinticIn>, Run<easing::quinticOut>, Run<easing::quinticInOut>,
    Run<easing::exponentialIn>, Run<easing::exponentialOut>, Run<easing::exponentialInOut>,
    Run<easing::circularIn>, Run<easing::circularOut>, Run<easing::circularInOut>,
    Run<easing::elasticIn>, Run<easing::elasticOut>, Run<easing::elasticInOut>,
    Run<easing::backIn>, Run<easing::backOut>, Run<easing::backInOut>,
    Run<easing::bounceIn>, Run<easing::bounceOut>, Run<easing::bounceInOut>,
};
// clang-format on
static_assert(std::size(kFormulas) == static_cast<size_t>(Ease::kBounceInOut) + 1);

}  // namespace

// Both ends are settled here, so rounding in a formula cannot make a tween miss its start or end,
// and a NaN time gives 0. In between, kQuadIn at 0.5 picks entry 4 and gives 0.25, while the back
// and elastic eases go beyond 0 and 1.
float Evaluate(Ease ease, float time) {
  if (!(time > 0)) return 0;
  return time < 1 ? kFormulas[static_cast<int>(ease)](time, 0, 1) : 1;
}

KILN_ENUM(Ease, kLinear, kSineIn, kSineOut, kSineInOut, kQuadIn, kQuadOut, kQuadInOut, kCubicIn, kCubicOut, kCubicInOut,
          kQuartIn, kQuartOut, kQuartInOut, kQuintIn, kQuintOut, kQuintInOut, kExpoIn, kExpoOut, kExpoInOut, kCircIn,
          kCircOut, kCircInOut, kElasticIn, kElasticOut, kElasticInOut, kBackIn, kBackOut, kBackInOut, kBounceIn,
          kBounceOut, kBounceInOut);

}  // namespace kiln
