/*
 * Turns an object's press and release into two scale tweens, and calls the click callback when the
 * second one completes.
 */
#include "input/buttons/press_and_release.h"

#include "kiln/tween/tweens.h"

namespace plumwick {
namespace {

constexpr std::string_view kTweenId = "common_button_rotate";
constexpr float kPressedScale = 0.8f;
constexpr float kStepSeconds = 0.1f;

}  // namespace

void Extensions::OnUpClick(kiln::Ref<kiln::SceneObject> object, EventTriggerListener::VoidDelegate1::Subscriber onClick,
                           bool doScale) {
  using Pointer = std::shared_ptr<kiln::PointerEvent>;
  const kiln::Ref<EventTriggerListener> hub = EventTriggerListener::Get(object);
  const auto press = [doScale](kiln::Ref<kiln::SceneObject> pressed, Pointer) {
    if (!doScale || !pressed) return;
    kiln::Tweens::Scale(pressed->GetTransform(), kiln::Vector3(kPressedScale), kStepSeconds)
        ->Eased(kiln::Ease::kBackIn)
        ->Named(std::string(kTweenId));
  };
  // Holds the callback by value, since it runs after OnUpClick has returned.
  const auto release = [onClick](kiln::Ref<kiln::SceneObject> released, Pointer event) {
    if (!released) return;
    // The 0.1 s delay leaves a press tween that has only just begun time to end; the growth takes
    // another 0.1 s, which makes 0.2 s before the click. This runs without doScale too, so the
    // click comes equally late then.
    kiln::Tweens::Scale(released->GetTransform(), kiln::Vector3(1), kStepSeconds)
        ->Eased(kiln::Ease::kBackOut)
        ->After(kStepSeconds)
        ->Named(std::string(kTweenId))
        ->OnComplete(kiln::Action(released, [onClick, released, event] { onClick(released, event); }));
  };
  hub->SetCommonClick({&*hub, press}, {&*hub, release});
}

}  // namespace plumwick
