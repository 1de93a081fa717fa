/*
 * Blinks the finger from one endless routine, started on the first frame; the other methods only
 * change the state it reads, so a new target shows at the next show phase.
 */
#include "panels/bonus/finger_hint_script.h"

namespace plumwick {

void FingerHintScript::SetFingerClickTarget(kiln::Ref<kiln::Transform> target, kiln::Vector3 offset,
                                            kiln::Callback<void(bool)> onHint, kiln::Callback<bool()> checker) {
  isShowFinger = true;
  target_ = target;
  if (target) GetTransform().SetPosition(target->Position() + offset);
  onFingerHint = std::move(onHint);
  checkShouldShow = std::move(checker);
}

void FingerHintScript::PlaceAgain(kiln::Vector3 offset) {
  if (target_) GetTransform().SetPosition(target_->Position() + offset);
}

// Hides the finger at once but keeps the target and callbacks; the routine goes on, reporting
// false.
void FingerHintScript::HideFinger() {
  isShowFinger = false;
  if (graphic) graphic->SetEnabled(false);
}

kiln::Routine FingerHintScript::ShowFingerHint(kiln::Ref<kiln::Transform> target) {
  // OnFirstFrame passes null, which keeps a target set before the routine began.
  if (target) SetFingerClickTarget(target);
  for (;;) {
    // The flag is tested first, so a hidden finger never asks the checker.
    const bool show = isShowFinger && (!checkShouldShow || checkShouldShow());
    if (graphic) {
      graphic->SetEnabled(show);
      if (show) graphic->Play(0, "tap", true);
    }
    onFingerHint(show);
    co_await kiln::Seconds(SHOWTIME);
    if (graphic) graphic->SetEnabled(false);
    co_await kiln::Seconds(HIDETIME);
  }
}

void FingerHintScript::Describe(kiln::Class<FingerHintScript>& c) {
  c.Field("graphic", &FingerHintScript::graphic, kSaved | kScript)
      .Method("SetFingerClickTarget", &FingerHintScript::SetFingerClickTarget, kScript)
      .Names({"target", "offset", "onHint", "checker"})
      .Defaults(kiln::Vector3(), kiln::Value(), kiln::Value())
      .Method("HideFinger", &FingerHintScript::HideFinger, kScript);
}

KILN_CLASS(FingerHintScript);

}  // namespace plumwick
