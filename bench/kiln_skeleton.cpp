// Posing a skeleton and building its triangles for a frame, against a loop written by hand that does the same sums:
// each bone's matrix from its parent's, and each corner of each picture through it.

#include "kiln/assets/resources.h"
#include "kiln/graphics/textures/pixels.h"
#include "kiln/skeleton/skeleton_animator.h"
#include "measure.h"

namespace {

using namespace kiln;

constexpr int kBones = 60;
constexpr int kFrames = 100;

/// A chain of bones, a picture on each, and an animation that turns every one of them.
std::string ChainFile() {
  std::string bones = R"({"name": "b0"})", slots, skin, keys;
  for (int i = 0; i < kBones; ++i) {
    if (i > 0) bones += fmt::format(R"(, {{"name": "b{}", "parent": "b{}", "position": [20, 0]}})", i, i - 1);
    slots += fmt::format(R"({}{{"name": "s{}", "bone": "b{}", "attachment": "page"}})", i ? ", " : "", i, i);
    skin += fmt::format(R"({}{{"slot": "s{}", "name": "page", "size": [24, 12]}})", i ? ", " : "", i);
    keys += fmt::format(R"({}"b{}": {{"rotation": [[0, 0, "SineInOut"], [1, {}], [2, 0]]}})", i ? ", " : "", i, i % 7);
  }
  return fmt::format(R"({{"pictures": [{{"asset": "Assets/Resources/Bench/page.png"}}], "bones": [{}], "slots": [{}],
      "skins": {{"default": [{}]}}, "animations": {{"wave": {{"bones": {{{}}}}}}}}})",
                     bones, slots, skin, keys);
}

/// The same sums with nothing in between: the bones' matrices, then four corners each.
class HandWrittenPose {
 public:
  explicit HandWrittenPose(const SkeletonAsset& asset) : asset_(asset) {
    locals_.resize(kBones);
    matrices_.resize(kBones);
    corners_.resize(kBones * 4);
  }

  void Frame(float time) {
    for (int i = 0; i < kBones; ++i) {
      Placement pose = asset_.bones[i].placement;
      pose.rotation += std::sin(time) * static_cast<float>(i % 7);
      locals_[i] = pose.ToMatrix();
      matrices_[i] = asset_.bones[i].parent < 0 ? locals_[i] : matrices_[asset_.bones[i].parent] * locals_[i];
    }
    for (int i = 0; i < kBones; ++i) {
      for (int k = 0; k < 4; ++k) {
        const Vector2 corner{k == 0 || k == 1 ? -0.12f : 0.12f, k == 0 || k == 3 ? -0.06f : 0.06f};
        corners_[i * 4 + k] = Vector3(Vector2(matrices_[i] * glm::vec3(corner, 1)), 0);
      }
    }
    benchmark::DoNotOptimize(corners_.data());
  }

 private:
  const SkeletonAsset& asset_;
  std::vector<glm::mat3> locals_;
  std::vector<glm::mat3> matrices_;
  std::vector<Vector3> corners_;
};

void PoseAndBuild(benchmark::State& state) {
  Log::SetEchoed(false);
  test::TempFolder folder;
  folder.Write("resources/Bench/page.png", Pixels(8, 8, {255, 255, 255, 255}).EncodePng());
  folder.Write("resources/Bench/chain.skeleton", ChainFile());
  Engine engine({.shippedData = folder / "shipped",
                 .persistentData = folder / "persistent",
                 .temporaryCache = folder / "cache",
                 .resourceFolders = {ShareFolder() + "/resources", folder / "resources"},
                 .isFixedStep = true});
  const auto asset = Resources::Load<SkeletonAsset>("Bench/chain");
  if (!asset) return state.SkipWithError("the skeleton did not load");
  const auto skeleton = std::make_shared<Skeleton>(asset);
  SkeletonAnimator animator(skeleton);
  animator.Play(0, "wave", true);
  SkeletonGeometry geometry;
  HandWrittenPose baseline(*asset);
  float time = 0;
  bench::Compare(
      state,
      [&] {
        for (int frame = 0; frame < kFrames; ++frame) {
          animator.Advance(1 / 60.0f);
          skeleton->BuildGeometry(geometry);
        }
      },
      [&] {
        for (int frame = 0; frame < kFrames; ++frame) baseline.Frame(time += 1 / 60.0f);
      },
      {.target = 6, .operations = kFrames});
}

BENCHMARK(PoseAndBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
