#pragma once

#include "kiln/kiln.h"
#include "kiln/skeleton/ui_skeleton.h"

namespace plumwick {

/// The blinking finger that shows a child what to tap: at most 1.666 s shown out of every 4.666 s, while it has a
/// target and its condition, asked once a show phase, allows.
class FingerHintScript : public kiln::Component {
 public:
  static constexpr float SHOWTIME = 1.666f;
  static constexpr float HIDETIME = 3;

  kiln::Ref<kiln::UiSkeleton> graphic;

  /// Puts the finger at the target's place plus `offset`, once: it does not follow a target that moves.
  void SetFingerClickTarget(kiln::Ref<kiln::Transform> target, kiln::Vector3 offset = {},
                            kiln::Callback<void(bool)> onHint = nullptr, kiln::Callback<bool()> checker = nullptr);
  void HideFinger();
  bool IsShowable() const { return isShowFinger; }

  /// The target that the finger was last put at, if any.
  kiln::Ref<kiln::Transform> Target() const { return target_; }
  /// Puts the finger at its target's place plus `offset` once more, for a target that has moved, as its panel's
  /// layout does when the screen turns. Nothing else changes.
  void PlaceAgain(kiln::Vector3 offset);

  static void Describe(kiln::Class<FingerHintScript>& c);

 private:
  void OnFirstFrame() override { StartRoutine(ShowFingerHint(nullptr)); }
  kiln::Routine ShowFingerHint(kiln::Ref<kiln::Transform> target);

  bool isShowFinger = false;
  kiln::Callback<void(bool)> onFingerHint;
  kiln::Callback<bool()> checkShouldShow;
  kiln::Ref<kiln::Transform> target_;
};

}  // namespace plumwick
