#pragma once

#include "kiln/object/event.h"
#include "kiln/skeleton/skeleton.h"

namespace kiln {

/// Plays a skeleton's animations on numbered tracks. Where two key the same thing, the higher track wins. An animation
/// that has ended holds its last pose; one that is replaced or stopped leaves what it keyed in the setup pose.
class SkeletonAnimator {
 public:
  explicit SkeletonAnimator(std::shared_ptr<Skeleton> skeleton) : skeleton_(std::move(skeleton)) {}

  /// Starts it from its beginning. Throws for an animation that the asset lacks, and the track then plays on.
  void Play(int track, const std::string& animation, bool loops);
  void Stop(int track);

  /// Empty for a track that has none.
  std::string AnimationOn(int track) const;

  /// Moves every track on, and applies them. A time that is negative or not finite counts as none.
  void Advance(float seconds);

  /// Poses the skeleton as the tracks have it now.
  void Apply();

  static void Describe(Class<SkeletonAnimator>& c);

  /// With the track and the animation, when it reaches its end; for a loop, each time.
  Event<int, const std::string&> onFinished;

 private:
  struct Track {
    std::string animation;
    const SkeletonClip* clip;
    bool loops;
    float time = 0;
    bool hasEnded = false;
  };

  /// Without a time, whatever the clip keys goes back to the setup pose.
  void Pose(const SkeletonClip& clip, std::optional<float> time);

  std::shared_ptr<Skeleton> skeleton_;
  std::map<int, Track> tracks_;
};

}  // namespace kiln
