/*
 * Keeps a skeleton and its animator in step with the chosen asset, and moves and shows them.
 * Access goes through GetSkeleton, which makes both anew when the asset is another one, so they
 * are either both there or both null. Changes made through Play and the skin methods end in
 * Refresh, while AdvanceFrame leaves showing the pose to a later call.
 */
#include "kiln/skeleton/skeleton_player.h"

#include "kiln/system/log.h"
#include "kiln/system/time.h"

namespace kiln {

void SkeletonPlayer::Initialize(bool overwrite) {
  if (skeleton_ && !overwrite) return;
  // Dropped before the asset is looked at, so that clearing the asset also clears the skeleton.
  skeleton_.reset();
  animator_.reset();
  if (!asset) return;
  skeleton_ = std::make_shared<Skeleton>(asset);
  animator_ = std::make_shared<SkeletonAnimator>(skeleton_);
  if (!startingSkin.empty()) {
    // Looked up first, so that an unknown name is logged and the skeleton is still made.
    if (asset->FindSkin(startingSkin)) {
      skeleton_->SetSkinByName(startingSkin);
      skeleton_->ResetSlots();
    } else {
      LogError("the skeleton {} has no skin \"{}\"", asset->name, startingSkin);
    }
  }
  if (!startingAnimation.empty()) {
    if (asset->animations.contains(startingAnimation)) {
      animator_->Play(0, startingAnimation, loops);
    } else {
      LogError("the skeleton {} has no animation \"{}\"", asset->name, startingAnimation);
    }
  }
}

const std::shared_ptr<Skeleton>& SkeletonPlayer::GetSkeleton() {
  // A new asset takes effect at the next access and starts from the starting skin and animation;
  // the old state is lost.
  if (!skeleton_ || skeleton_->GetAsset() != asset) Initialize(true);
  return skeleton_;
}

const std::shared_ptr<SkeletonAnimator>& SkeletonPlayer::Animator() {
  // Called for its effect: it may replace animator_.
  GetSkeleton();
  return animator_;
}

Skeleton& SkeletonPlayer::RequireSkeleton() {
  if (!GetSkeleton()) throw Error("the skeleton has no asset");
  return *skeleton_;
}

void SkeletonPlayer::Play(int track, const std::string& animation, bool isLooping) {
  RequireSkeleton();
  animator_->Play(track, animation, isLooping);
  Refresh();
}

void SkeletonPlayer::ChangeSkin(const std::string& skinName) {
  Skeleton& skeleton = RequireSkeleton();
  skeleton.SetSkinByName(skinName);
  // The slots are reset once the new skin is on, and the animation is applied after that, so that
  // its pose is what gets shown.
  skeleton.ResetSlots();
  animator_->Apply();
  Refresh();
}

std::shared_ptr<SkeletonSkin> SkeletonPlayer::MakeSkinPrivate() {
  Skeleton& skeleton = RequireSkeleton();
  auto skin = std::make_shared<SkeletonSkin>();
  const std::shared_ptr<SkeletonSkin> present = skeleton.Skin();
  skin->name = present ? present->name : std::string(SkeletonAsset::kDefaultSkin);
  // The order matters: Set replaces an entry of the same slot and name, so the present skin wins
  // over the default one. If they are the same skin, the second pass adds nothing. The attachments
  // themselves are shared with the sources, not copied.
  for (const auto& source : {asset->FindSkin(SkeletonAsset::kDefaultSkin), present}) {
    if (!source) continue;
    for (const SkeletonSkin::Entry& entry : source->Entries()) skin->Set(entry.slot, entry.name, entry.attachment);
  }
  skeleton.SetSkin(skin);
  animator_->Apply();
  Refresh();
  return skin;
}

void SkeletonPlayer::AdvanceFrame() {
  // At speed 2, a frame of 0.02 s advances the animation by 0.04 s.
  if (GetSkeleton()) animator_->Advance(Time::Delta() * speed);
}

const SkeletonGeometry& SkeletonPlayer::BuildGeometry() {
  if (GetSkeleton()) {
    skeleton_->BuildGeometry(geometry_);
  } else {
    // Otherwise the last pose would stay on show after the asset is gone.
    geometry_ = {};
  }
  return geometry_;
}

bool SkeletonPlayer::HasChanged(const SkeletonGeometry& geometry, Fingerprint extra) {
  for (const Vector3& position : geometry.positions) extra.Add(position);
  for (const Vector2& uv : geometry.uvs) extra.Add(uv);
  for (const Color& color : geometry.colors) extra.Add(color);
  for (const int index : geometry.indices) extra.Add(index);
  for (const SkeletonGeometry::Run& run : geometry.runs) extra.Add(run.material, run.end);
  // Empty before the first call, which therefore returns true. A second call with the same input
  // returns false.
  if (shown_ == extra) return false;
  shown_ = extra;
  return true;
}

}  // namespace kiln
