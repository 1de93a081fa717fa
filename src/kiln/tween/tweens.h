#pragma once

#include "kiln/object/transform.h"
#include "kiln/reflect/value.h"
#include "kiln/tween/tween.h"

namespace kiln {
class UiRect;
}

/// Starts tweens. The first argument is the tween's target. Each throws at once for a number that is not finite.
namespace kiln::Tweens {

inline constexpr int kUsualVibrato = 10;
inline constexpr float kUsualRandomness = 90;

/// Any property that scripts could assign, by its path: a slider's "value", a rectangle's "anchoredPosition.y".
TweenHandle To(Entity& target, std::string_view path, const Value& end, float seconds);

/// Adds `amount` bit by bit, so that it blends with whatever else changes the property.
TweenHandle By(Entity& target, std::string_view path, const Value& amount, float seconds);

/// Hands `apply` a number that goes from `start` to `end`.
TweenHandle Number(Entity& target, float start, float end, float seconds, Callback<void(float)> apply);

TweenHandle Move(Transform& target, const Vector3& position, float seconds);
TweenHandle MoveLocal(Transform& target, const Vector3& position, float seconds);

/// In the world, blending with other moves.
TweenHandle MoveBy(Transform& target, const Vector3& offset, float seconds);
TweenHandle Scale(Transform& target, const Vector3& scale, float seconds);

/// The shortest way to those angles.
TweenHandle Rotate(Transform& target, const Vector3& degrees, float seconds);
TweenHandle RotateLocal(Transform& target, const Vector3& degrees, float seconds);

/// All the way through those angles about its own axes, whole turns included.
TweenHandle Spin(Transform& target, const Vector3& degrees, float seconds);

/// A rectangle's anchored position, the y of that alone, and its size delta.
TweenHandle Slide(UiRect& target, const Vector2& position, float seconds);
TweenHandle SlideY(UiRect& target, float y, float seconds);
TweenHandle Resize(UiRect& target, const Vector2& size, float seconds);

/// The opacity or the colour of a canvas group, a graphic, a sprite or a renderer's own material.
TweenHandle Fade(Component& target, float alpha, float seconds);
TweenHandle Tint(Component& target, const Color& color, float seconds);

/// Swings to and fro, `vibrato` times a second, by up to `strength` on each axis and less each time, and ends where it
/// began. Each swing veers by up to `randomness` degrees.
TweenHandle ShakePosition(Transform& target, const Vector3& strength, float seconds, int vibrato = kUsualVibrato,
                          float randomness = kUsualRandomness);
TweenHandle ShakeScale(Transform& target, float strength, float seconds, int vibrato = kUsualVibrato,
                       float randomness = kUsualRandomness);

/// Ends, where they are and without completing them, the tweens of a component, of all of an object, or of a name.
inline void Kill(Ref<Entity> target) { Tween::KillAllOf(target); }
inline void KillNamed(const std::string& name) { Tween::KillAllNamed(name); }

}  // namespace kiln::Tweens
