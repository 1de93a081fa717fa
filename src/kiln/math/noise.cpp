/*
 * Maps Perlin noise from about -1..1 to 0..1, so 0 becomes 0.5, and clamps any overshoot.
 */
#include "kiln/math/noise.h"

#include <algorithm>

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

namespace kiln {

float Noise::Perlin(float x, float y) {
  return std::clamp((stb_perlin_noise3(x, y, 0, 0, 0, 0) + 1) * 0.5f, 0.0f, 1.0f);
}

}  // namespace kiln
