#pragma once

#include "kiln/object/component.h"
#include "kiln/tween/animated_property.h"
#include "kiln/tween/motion_clip.h"

namespace kiln {

/// Plays one of its clips at a time, in game time, after the tweens and before the late updates. At speed 0 it holds
/// the pose that Play gave it.
class ClipPlayer : public Component {
 public:
  /// Shows the clip of that name at once, `normalizedTime` of the way through, and plays on from there. Throws when it
  /// has no such clip. A track that finds nothing to drive is logged and left out.
  void Play(const std::string& name, float normalizedTime = 0);

  /// Leaves everything as it is now.
  void Stop() { isPlaying_ = false; }
  bool IsPlaying() const { return isPlaying_; }
  float NormalizedTime() const { return length_ > 0 ? time_ / length_ : 0; }

  float Speed() const { return speed_; }

  /// Throws unless it is 0 or more.
  void SetSpeed(float speed);

  static void Describe(Class<ClipPlayer>& c);

  std::vector<std::shared_ptr<MotionClip>> clips;

  /// The clip that starts whenever the player is enabled, if any.
  std::string playOnEnable;

 private:
  class Scheduler;

  struct Binding {
    Ref<Entity> target;
    AnimatedProperty property;
    const ClipTrack* track;
  };

  void OnCreate() override;
  void OnEnable() override;

  void Bind(const std::shared_ptr<MotionClip>& clip);
  void Advance(float seconds);
  void Pose();

  std::shared_ptr<MotionClip> clip_;
  std::vector<Binding> bindings_;
  float length_ = 0;
  float time_ = 0;
  float speed_ = 1;
  int plays_ = 0;  ///< Tells whether something that was called has played again.
  bool isPlaying_ = false;
};

}  // namespace kiln
