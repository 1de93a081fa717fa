/*
 * Turns a scene object into a button that shrinks under a press and springs back on release, and
 * runs the callback from the end of the release tween instead of from the pointer event.
 */
#include "panels/base/up_click.h"

#include "kiln/tween/tweens.h"

namespace plumwick {

namespace Extensions {
namespace {
constexpr float kPressedScale = 0.8f;
constexpr float kPressSeconds = 0.1f;
constexpr float kReleaseDelay = 0.1f;
}  // namespace

void OnUpClick(kiln::Ref<kiln::SceneObject> go, UpClickCallback onClick, bool doScale) {
  if (!go) throw kiln::Error("Extensions.OnUpClick: no object");
  const kiln::Ref<EventTriggerListener> listener = EventTriggerListener::Get(go);
  const auto press = [doScale](kiln::Ref<kiln::SceneObject> object, std::shared_ptr<kiln::PointerEvent>) {
    if (!doScale || !object) return;
    kiln::Tweens::Scale(object->GetTransform(), kiln::Vector3(kPressedScale), kPressSeconds)
        ->Eased(kiln::Ease::kBackIn)
        ->Named(kPressTweenName);
  };
  const auto release = [onClick](kiln::Ref<kiln::SceneObject> object, std::shared_ptr<kiln::PointerEvent> pointer) {
    if (!object) return;
    // This runs without `doScale` too, because the callback hangs on its completion. The callback
    // comes about 0.2 seconds after the release: 0.1 of delay and 0.1 of tween.
    kiln::Tweens::Scale(object->GetTransform(), kiln::Vector3(1), kPressSeconds)
        ->Eased(kiln::Ease::kBackOut)
        ->After(kReleaseDelay)
        ->Named(kPressTweenName)
        ->OnComplete({&*object, [onClick, object, pointer] { onClick(object, pointer); }});
  };
  listener->SetCommonClick({&*listener, press}, {&*listener, release});
}

}  // namespace Extensions

KILN_NAMESPACE(Extensions, [](kiln::Namespace& c) {
  // A function pointer carries no default arguments, so the two-argument form is registered
  // separately and lets the inner call fill in `doScale`.
  c.Static("OnUpClick", &Extensions::OnUpClick)
      .Static("OnUpClick", [](kiln::Ref<kiln::SceneObject> go, Extensions::UpClickCallback onClick) {
        Extensions::OnUpClick(go, std::move(onClick));
      });
});

}  // namespace plumwick
