/*
 * Times a batch of rays cast through the physics engine among a thousand box colliders, against a
 * plain loop that tests every box for every ray. Both sides take their box centres from the same
 * grid and start their rays at the same points, so a change to the rays on one side must be made
 * on the other.
 */
#include "kiln/physics/3d/physics.h"
#include "measure.h"

namespace {

using namespace kiln;

constexpr int kColliders = 1000;
constexpr int kRays = 100;

/// Boxes one unit across on a grid in the plane z = 10, each a little turned.
std::vector<Vector3> Grid() {
  std::vector<Vector3> centers;
  for (int i = 0; i < kColliders; ++i)
    centers.emplace_back(static_cast<float>(i % 40) * 2, static_cast<float>(i / 40) * 2, 10);
  return centers;
}

/// The baseline: the same rays against boxes along the axes, in a plain list, with the slab test written inline.
struct PlainBoxes {
  std::vector<Vector3> centers = Grid();

  float operator()() const {
    float total = 0;
    for (int ray = 0; ray < kRays; ++ray) {
      // Four rays share each height, and rows lie 2 apart, so odd heights pass between them: ray 0
      // meets a box, while ray 4 starts at (8, 1) and misses.
      const Vector3 origin(static_cast<float>(ray % 40) * 2, static_cast<float>(ray / 4), 0);
      float nearest = INFINITY;
      for (const Vector3& center : centers) {
        float enter = -INFINITY, exit = INFINITY;
        for (int axis = 0; axis < 2; ++axis) {
          // The rays run along z, so x and y only decide whether the box is in the way; an exit of
          // minus infinity fails the test below. A box that is hit gives enter 9.5 and exit 10.5.
          if (std::abs(origin[axis] - center[axis]) > 0.5f) exit = -INFINITY;
        }
        enter = center.z - 0.5f - origin.z;
        exit = std::min(exit, center.z + 0.5f - origin.z);
        if (enter <= exit && enter >= 0) nearest = std::min(nearest, enter);
      }
      total += nearest;
    }
    return total;
  }
};

void CastRayAmongColliders(benchmark::State& state) {
  bench::App app;
  for (const Vector3& center : Grid()) {
    const Ref<SceneObject> object = SceneObject::Create("Box");
    object->GetTransform().SetPosition(center);
    object->GetTransform().SetEulerAngles({0, 0, 10});
    object->AddComponent<BoxCollider>();
  }
  const PlainBoxes plain;
  // Collects both sides' results so the compiler cannot drop the casts.
  float sink = 0;
  const auto cast = [&] {
    for (int ray = 0; ray < kRays; ++ray) {
      const Vector3 origin(static_cast<float>(ray % 40) * 2, static_cast<float>(ray / 4), 0);
      if (const auto hit = Physics::CastRay({origin, kForwardVector})) sink += hit->distance;
    }
  };
  bench::Compare(state, cast, [&] { sink += plain(); }, {.operations = kRays});
  benchmark::DoNotOptimize(sink);
}

BENCHMARK(CastRayAmongColliders);

}  // namespace

BENCHMARK_MAIN();
