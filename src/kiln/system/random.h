#pragma once

#include <cstdint>

/// The app's one generator, for play and never for secrets. It starts from chance unless it is seeded.
namespace kiln::Random {

/// The same seed gives the same draws on every platform.
void Seed(uint64_t seed);

/// From `low` up to, but not including, `high`; `low` when there is nothing between them.
int Int(int low, int high);

/// Between `from` and `to`, in either order.
float Float(float from = 0, float to = 1);

}  // namespace kiln::Random
