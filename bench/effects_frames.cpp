#include "effects/bodies/ik_anim.h"
#include "effects/bodies/jelly_object.h"
#include "effects/bodies/spring_skeleton.h"
#include "effects/trails/scratch.h"
#include "effects/water/fluid_wave.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/screen.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics.h"
#include "measure.h"

// Whether an effect allocates in a steady frame: the allocations of some frames with it, less those of the same frames
// of the same scene without it. The target is none at all.
namespace {

using namespace kiln;
using namespace plumwick;

constexpr int kWarmUp = 120;
constexpr int kMeasured = 60;
constexpr int kSettled = 600;

size_t FrameAllocations(bench::App& app) {
  return bench::AllocationsOf([&] {
    for (int i = 0; i < kMeasured; ++i) app.engine.Step();
  });
}

/// Steps the scene that `scenery` makes, then again once `effect` has been added to it.
void Measure(benchmark::State& state, const std::function<void()>& scenery, const std::function<void()>& effect,
             int warmUp = kWarmUp) {
  bench::App app;
  Screen::SetSize(640, 360);
  SceneObject::Create("Camera")->AddComponent<Camera>()->Object().tag = Camera::kMainTag;
  scenery();
  for (int i = 0; i < kWarmUp; ++i) app.engine.Step();
  const size_t without = FrameAllocations(app);
  effect();
  for (int i = 0; i < warmUp; ++i) app.engine.Step();
  double extra = 0;
  for (auto _ : state) extra = static_cast<double>(FrameAllocations(app)) - static_cast<double>(without);
  state.counters["allocations_per_frame"] = std::max(0.0, extra) / kMeasured;
  state.SetLabel(extra <= 0 ? "meets the target of 0" : "MISSES the target of 0");
}

Ref<Transform> Node(const std::string& name, const Vector3& position, Ref<Transform> parent = nullptr) {
  const Ref<SceneObject> object = SceneObject::Create(name, parent);
  object->GetTransform().SetLocalPosition(position);
  return &object->GetTransform();
}

void Trails(benchmark::State& state) {
  Measure(
      state, [] {},
      [] {
        const Ref<PMScratch> scratch = Camera::Main()->Object().AddComponent<PMScratch>();
        // A slash that never dies out, and a drag trail, drawn every frame.
        scratch->AddScratch({0.1f, 0.1f}, {0.9f, 0.9f}, 0.02f, 0.02f, Color::White(), Color::White(), Color::White(), 0,
                            1e9f, 0.001f);
      });
}

void Fluid(benchmark::State& state) {
  Ref<PMFluidWave> fluid;
  Measure(
      state, [] {},
      [&] {
        fluid = SceneObject::Create("Fluid")->AddComponent<PMFluidWave>([](PMFluidWave& f) { f.MaxRadius = 3; });
        fluid->AddWaveInLocalPosition({0, 0}, 5, 1, 3, 0.1f, -1, 0.5f, 6);  // one ripple that never fades
      });
}

void AddJelly() {
  const Ref<SceneObject> blob = SceneObject::Create("Blob");
  blob->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Sphere");
  blob->AddComponent<MeshRenderer>();
  blob->GetTransform().SetPosition({0, 1, 0});
  blob->AddComponent<PMJellyObject>();
}

/// A jelly floating free (gravity off), wobbling on its springs: what it costs of itself.
void Jelly(benchmark::State& state) {
  Measure(
      state, [] { Physics::SetGravity(Vector3(0)); },
      [] {
        AddJelly();
        SceneObject::Find("Blob")->GetComponent<PMJellyObject>()->Jump(50);
      });
}

/// A jelly resting on a floor: its points' contacts are reported by the physics each step as well. It is measured
/// once it has landed and stopped wobbling (10 s), since until then each new high of its contacts grows their buffers.
void JellyOnAFloor(benchmark::State& state) {
  Measure(
      state,
      [] {
        const Ref<SceneObject> floor = SceneObject::Create("Floor");
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        floor->GetTransform().SetPosition({0, -0.5f, 0});
      },
      AddJelly, kSettled);
}

void SpringBones(benchmark::State& state) {
  Measure(
      state, [] {},
      [] {
        SceneObject::Create("Character")->AddComponent<SpringSkeleton>([](SpringSkeleton& s) {
          Ref<Transform> parent;
          for (int i = 0; i < 20; ++i) {
            const Ref<Transform> bone = Node("Bone", {0.2f, 0, 0}, parent);
            SpringBone spring;
            spring.transform = bone;
            spring.FixTransform = Node("Tip", {0.2f, 0, 0}, bone);
            s.mSpringBones.push_back(spring);
            parent = bone;
          }
          s.mSpringColliders.push_back({0.3f, Node("Ball", {1, -0.5f, 0})});
          s.RandomGravity = {0.001f, 0, 0};
        });
      });
}

void InverseKinematics(benchmark::State& state) {
  Measure(
      state, [] {},
      [] {
        const Ref<IKAnim> ik = SceneObject::Create("Arm")->AddComponent<IKAnim>([](IKAnim& chain) {
          Ref<Transform> parent;
          for (int i = 0; i < 6; ++i) {
            parent = Node("Joint", {0, 0.5f, 0}, parent);
            chain.Bones.push_back({parent});
          }
          chain.IKTailTarget = Node("Target", {1, 1, 0});
        });
        ik->Play();
      });
}

BENCHMARK(Trails)->Iterations(1);
BENCHMARK(Fluid)->Iterations(1);
BENCHMARK(Jelly)->Iterations(1);
BENCHMARK(JellyOnAFloor)->Iterations(1);
BENCHMARK(SpringBones)->Iterations(1);
BENCHMARK(InverseKinematics)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
