// A skeleton file: imported, then every skin worn and every animation played, and the geometry built.

#include "fuzz_app.h"
#include "fuzz_target.h"
#include "kiln/skeleton/skeleton_animator.h"

using namespace kiln;

namespace {

constexpr float kStepSeconds = 0.3f;
constexpr int kSteps = 4;

}  // namespace

FUZZ_TARGET(skeleton) {
  fuzz::App app;
  fuzz::MemorySource source;
  source.Add("Assets/Fuzz/fuzzed.skeleton", input);
  const auto asset = std::dynamic_pointer_cast<SkeletonAsset>(source.Load("Assets/Fuzz/fuzzed.skeleton"));
  // Null both when nothing was loaded and when the asset is of another type.
  if (!asset) return;
  auto skeleton = std::make_shared<Skeleton>(asset);
  SkeletonGeometry geometry;
  for (const std::shared_ptr<SkeletonSkin>& skin : asset->skins) {
    skeleton->SetSkin(skin);
    skeleton->ResetSlots();
    skeleton->BuildGeometry(geometry);
  }
  SkeletonAnimator animator(skeleton);
  int track = 0;
  for (const auto& [name, clip] : asset->animations) {
    // Clips alternate between tracks 0 and 1, and every third passes true: clip 0 goes to track 0
    // with true, clip 1 to track 1 with false, clip 3 to track 1 with true.
    animator.Play(track % 2, name, track % 3 == 0);
    ++track;
    for (int step = 0; step < kSteps; ++step) {
      animator.Advance(kStepSeconds);
      skeleton->BuildGeometry(geometry);
    }
  }
  // Only track 0 is stopped, so the last build still has whatever track 1 was left with.
  animator.Stop(0);
  animator.Apply();
  skeleton->BuildGeometry(geometry);
}
