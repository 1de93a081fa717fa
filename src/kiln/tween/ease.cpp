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

// clang-format off
constexpr Formula kFormulas[] = {
    easing::linear.run,
    easing::sinusoidalIn.run, easing::sinusoidalOut.run, easing::sinusoidalInOut.run,
    easing::quadraticIn.run, easing::quadraticOut.run, easing::quadraticInOut.run,
    easing::cubicIn.run, easing::cubicOut.run, easing::cubicInOut.run,
    easing::quarticIn.run, easing::quarticOut.run, easing::quarticInOut.run,
    easing::quinticIn.run, easing::quinticOut.run, easing::quinticInOut.run,
    easing::exponentialIn.run, easing::exponentialOut.run, easing::exponentialInOut.run,
    easing::circularIn.run, easing::circularOut.run, easing::circularInOut.run,
    easing::elasticIn.run, easing::elasticOut.run, easing::elasticInOut.run,
    easing::backIn.run, easing::backOut.run, easing::backInOut.run,
    easing::bounceIn.run, easing::bounceOut.run, easing::bounceInOut.run,
};
// clang-format on
static_assert(std::size(kFormulas) == static_cast<size_t>(Ease::kBounceInOut) + 1);

}  // namespace

float Evaluate(Ease ease, float time) {
  if (!(time > 0)) return 0;
  return time < 1 ? kFormulas[static_cast<int>(ease)](time, 0, 1) : 1;
}

KILN_ENUM(Ease, kLinear, kSineIn, kSineOut, kSineInOut, kQuadIn, kQuadOut, kQuadInOut, kCubicIn, kCubicOut, kCubicInOut,
          kQuartIn, kQuartOut, kQuartInOut, kQuintIn, kQuintOut, kQuintInOut, kExpoIn, kExpoOut, kExpoInOut, kCircIn,
          kCircOut, kCircInOut, kElasticIn, kElasticOut, kElasticInOut, kBackIn, kBackOut, kBackInOut, kBounceIn,
          kBounceOut, kBounceInOut);

}  // namespace kiln
