#include "kiln/system/random.h"

#include <cmath>
#include <random>

#include "kiln/reflect/class.h"

namespace kiln {
namespace {

struct Dice {
  std::mt19937_64 generator{std::random_device()()};
};

// The standard fixes what its generators give, but not what its distributions make of that.
uint64_t Draw() { return Service<Dice>().generator(); }

void Describe(Namespace& c) {
  c.Static("Seed", &Random::Seed)
      .Names({"seed"})
      .Static("Int", &Random::Int)
      .Names({"low", "high"})
      .Static("Float", &Random::Float)
      .Names({"from", "to"})
      .Defaults(0.0f, 1.0f);
}

}  // namespace

void Random::Seed(uint64_t seed) { Service<Dice>().generator.seed(seed); }

int Random::Int(int low, int high) {
  const int64_t count = int64_t{high} - low;
  return count > 0 ? static_cast<int>(low + static_cast<int64_t>(Draw() % count)) : low;
}

float Random::Float(float from, float to) {
  constexpr int kBits = std::numeric_limits<float>::digits;
  return std::lerp(from, to, std::ldexp(static_cast<float>(Draw() >> (64 - kBits)), -kBits));
}

KILN_NAMESPACE(Random, Describe);

}  // namespace kiln
