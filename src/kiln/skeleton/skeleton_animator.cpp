/*
 * Moves clips along on numbered tracks and writes their keyed values into the skeleton. Advance
 * updates the times, poses through Apply, and raises the finished events last. Apply goes through
 * the tracks in ascending order, so a higher one overwrites a lower one. Play and Stop first put
 * back what the old clip keyed, then apply the remaining tracks, because that reset may have wiped
 * values they key as well.
 */
#include "kiln/skeleton/skeleton_animator.h"

namespace kiln {
namespace {

template <class T>
T Blend(const T& from, const T& to, float amount) {
  return from + (to - from) * amount;
}

// Text has no values in between, so an attachment name holds until the next key's time.
std::string Blend(const std::string& from, const std::string& /*to*/, float /*amount*/) { return from; }

/// The keys' value at `time`: that of the key before it, on its way to the next one. Nothing before the first key.
template <class T>
std::optional<T> Sample(const SkeletonKeys<T>& keys, float time) {
  if (keys.empty() || time < keys.front().time) return std::nullopt;
  // Finds the first key later than `time`. The first key isn't later, so there is one before
  // `next`. Where keys share a time, the last of them counts.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& key) { return t < key.time; });
  if (next == keys.end()) return keys.back().value;
  const SkeletonKey<T>& key = *(next - 1);
  const float span = next->time - key.time;
  // With keys at 1 and 3, a time of 1.5 gives 0.25, which the earlier key's ease then bends.
  const float progress = span > 0 ? (time - key.time) / span : 1;
  return Blend(key.value, next->value, Evaluate(key.ease, progress));
}

}  // namespace

void SkeletonAnimator::Play(int track, const std::string& animation, bool loops) {
  const auto& animations = skeleton_->GetAsset()->animations;
  const auto found = animations.find(animation);
  if (found == animations.end()) throw Error("the skeleton has no animation \"{}\"", animation);
  // The new clip may not key everything the old one did, and the rest would otherwise stay stuck
  // in its last pose.
  if (const auto playing = tracks_.find(track); playing != tracks_.end()) Pose(*playing->second.clip, std::nullopt);
  tracks_[track] = {animation, &found->second, loops};
  Apply();
}

void SkeletonAnimator::Stop(int track) {
  const auto playing = tracks_.find(track);
  if (playing == tracks_.end()) return;
  Pose(*playing->second.clip, std::nullopt);
  tracks_.erase(playing);
  Apply();
}

std::string SkeletonAnimator::AnimationOn(int track) const {
  const auto playing = tracks_.find(track);
  return playing == tracks_.end() ? std::string() : playing->second.animation;
}

void SkeletonAnimator::Advance(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  std::vector<std::pair<int, std::string>> finished;
  for (auto& [number, track] : tracks_) {
    if (track.hasEnded) continue;
    const float duration = track.clip->duration;
    track.time += seconds;
    // A loop without length ends like any other clip, as fmod with 0 gives no number.
    if (track.loops && duration > 0) {
      // However long the step, one lap is told of once: a long pause is no reason for a burst of events.
      if (track.time >= duration) {
        // Keeps the overshoot, so loops stay in step: at a duration of 2, a time of 5.5 becomes
        // 1.5.
        track.time = std::fmod(track.time, duration);
        finished.emplace_back(number, track.animation);
      }
    } else if (track.time >= duration) {
      track.time = duration;
      track.hasEnded = true;
      finished.emplace_back(number, track.animation);
    }
  }
  Apply();
  // Raised after the loop over the tracks, because a handler may call Play or Stop, which change
  // `tracks_`. Handlers also find the skeleton already posed.
  for (const auto& [number, animation] : finished) onFinished.Raise(number, animation);
}

void SkeletonAnimator::Apply() {
  for (const auto& [number, track] : tracks_) Pose(*track.clip, track.time);
}

void SkeletonAnimator::Pose(const SkeletonClip& clip, std::optional<float> time) {
  Skeleton& skeleton = *skeleton_;
  const SkeletonAsset& asset = *skeleton.GetAsset();
  const auto sample = [&](const auto& keys) { return time ? Sample(keys, *time) : std::nullopt; };
  for (const auto& [bone, keys] : clip.bones) {
    const Placement& setup = asset.bones[bone].placement;
    Placement& pose = skeleton.bones[bone];
    // Bone keys are relative to the setup pose: offsets for position and rotation, factors for
    // scale. Without a sample the neutral value restores the setup. What the clip doesn't key is
    // left alone, for other tracks or for code that sets it directly.
    if (!keys.position.empty()) pose.position = setup.position + sample(keys.position).value_or(Vector2(0));
    if (!keys.rotation.empty()) pose.rotation = setup.rotation + sample(keys.rotation).value_or(0.0f);
    if (!keys.scale.empty()) pose.scale = setup.scale * sample(keys.scale).value_or(Vector2(1));
  }
  for (const auto& [slotIndex, keys] : clip.slots) {
    Skeleton::Slot& slot = skeleton.slots[slotIndex];
    if (!keys.color.empty()) slot.color = sample(keys.color).value_or(asset.slots[slotIndex].color);
    if (keys.attachment.empty()) continue;
    // An empty name hides the slot, while no sample at all means its setup attachment. The lookup
    // runs on each pose, so a change of skin shows at the next Apply.
    if (const std::optional<std::string> name = sample(keys.attachment)) {
      slot.attachment = name->empty() ? nullptr : skeleton.FindAttachment(slotIndex, *name);
    } else {
      skeleton.ResetAttachment(slot);
    }
  }
}

void SkeletonAnimator::Describe(Class<SkeletonAnimator>& c) {
  c.Method("Play", &SkeletonAnimator::Play)
      .Names({"track", "animation", "loops"})
      .Defaults(false)
      .Method("Stop", &SkeletonAnimator::Stop)
      .Names({"track"})
      .Method("AnimationOn", &SkeletonAnimator::AnimationOn)
      .Names({"track"})
      .Method("Advance", &SkeletonAnimator::Advance)
      .Names({"seconds"})
      .Method("Apply", &SkeletonAnimator::Apply)
      .Event("onFinished", &SkeletonAnimator::onFinished);
}

KILN_CLASS(SkeletonAnimator);

}  // namespace kiln
