/*
 * Makes the ready kinds of tween, all of them through Tween::Start. Most go through To or By,
 * which drive a property found by its path; turns, spins and shakes have motions of their own.
 * Paths and end values are checked in the call itself, so a bad one throws at the caller, while
 * starting values are read in the `begin` function, once the delay is over. The motion that
 * `begin` returns then maps progress to a value.
 */
#include "kiln/tween/tweens.h"

#include "kiln/kiln.h"
#include "kiln/tween/animated_property.h"
#include "kiln/ui/ui_rect.h"

namespace kiln::Tweens {
namespace {

// Two swings leave one offset between the still start and the still end.
constexpr float kFewestSwings = 2;
// Bounds the size of the plan and keeps the conversion to int in range.
constexpr float kMostSwings = 10'000;

/// Its multiples never fall into a pattern, so a shake looks random without drawing on the app's generator.
constexpr float kGoldenAngle = 2.39996f;

const Vector3& Checked(const Vector3& v) {
  if (!IsFinite(v)) throw Error("a tween needs finite numbers");
  return v;
}

// Slerp takes the short way round, so a turn by 270 degrees goes 90 the other way; Spin is for
// full turns. Holding the target by reference relies on its being the tween's owner too: once it
// is gone, the tween is done and the motion is not called.
TweenHandle Turn(Transform& target, const Vector3& degrees, float seconds, bool isLocal) {
  return Tween::Start(&target, seconds, [&target, end = FromEuler(Checked(degrees)), isLocal] {
    return [&target, start = isLocal ? target.LocalRotation() : target.Rotation(), end, isLocal](float progress) {
      const Quaternion rotation = glm::slerp(start, end, progress);
      isLocal ? target.SetLocalRotation(rotation) : target.SetRotation(rotation);
    };
  });
}

std::string ColorPathOf(const Component& target) {
  return target.GetClass().Find("color") ? "color" : "material.color";
}

/// The offsets that a shake passes through, from none to none.
std::vector<Vector3> PlanSwings(const Vector3& strength, float seconds, int vibrato, float randomness) {
  // Runs before Start has checked `seconds`, so it has to cope with anything: fmax turns NaN into
  // the fewest swings. Half a second at a vibrato of 10 makes 5.
  const int count = static_cast<int>(std::fmin(std::fmax(seconds * vibrato, kFewestSwings), kMostSwings));
  std::vector<Vector3> swings(count + 1);
  for (int i = 1; i < count; ++i) {
    const Vector3 side(i % 2 == 1 ? 1 : -1);
    // Turning can push a component beyond 1, so it is clamped to keep every axis within its
    // strength.
    const Vector3 veered = AngleAxis(randomness * std::sin(i * kGoldenAngle), kForwardVector) * side;
    // Fades out evenly: 5 swings have offsets at 0.8, 0.6, 0.4 and 0.2 of the strength. An axis of
    // strength 0 stays still.
    swings[i] = Checked(strength * glm::clamp(veered, -1.0f, 1.0f) * (1 - static_cast<float>(i) / count));
  }
  return swings;
}

TweenHandle Shake(Transform& target, std::string_view path, float seconds, std::vector<Vector3> swings) {
  const auto begin = [property = AnimatedProperty(target, path), swings = std::move(swings)] {
    return [property, swings, rest = property.Get()](float progress) {
      // Clamped because the caller may give the tween an ease that overshoots, which would index
      // outside the plan.
      const float place = Clamp01(progress) * (swings.size() - 1);
      // At progress 1 with 6 offsets, place is 5 and `from` is held at 4, so that from + 1 is
      // still the last offset.
      const size_t from = std::min(static_cast<size_t>(place), swings.size() - 2);
      const Vector3 offset = glm::mix(swings[from], swings[from + 1], Evaluate(Ease::kSineInOut, place - from));
      // Offsets are added to the resting value and not to the current one, so errors do not build
      // up and the last offset, which is zero, restores it. Other changes to the property are
      // overwritten meanwhile.
      property.Set(rest + Vector4(offset, 0));
    };
  };
  // Linear, as the swings are eased one by one; the usual kQuadOut would crowd them into the
  // beginning.
  return Tween::Start(&target, seconds, begin)->Eased(Ease::kLinear);
}

}  // namespace

TweenHandle To(Entity& target, std::string_view path, const Value& end, float seconds) {
  const AnimatedProperty property(target, path);
  return Tween::Start(&target, seconds, [property, end = property.NumbersOf(end)] {
    // Mix goes on past the end when an ease overshoots: from 2 to 4, progress 1.1 gives 4.2.
    return [property, start = property.Get(), end](float progress) { property.Set(glm::mix(start, end, progress)); };
  });
}

TweenHandle By(Entity& target, std::string_view path, const Value& amount, float seconds) {
  const AnimatedProperty property(target, path);
  return Tween::Start(&target, seconds, [property, amount = property.NumbersOf(amount)] {
    return [property, amount, added = 0.0f](float progress) mutable {
      // Adds just what is new since the last step, so other changes to the property survive. With
      // an amount of 10, progress 0.3 and then 0.5 add 3 and 2. When a repeat drops from 0.9 to
      // 0.1, 8 is taken off again.
      property.Set(property.Get() + amount * (progress - std::exchange(added, progress)));
    };
  });
}

TweenHandle Number(Entity& target, float start, float end, float seconds, Callback<void(float)> apply) {
  // Uses the vector check for two numbers, with 0 to fill the third place. The target is not read
  // or changed; it only bounds the tween's life.
  Checked({start, end, 0});
  return Tween::Start(&target, seconds, [=] { return [=](float progress) { apply(glm::mix(start, end, progress)); }; });
}

TweenHandle Move(Transform& target, const Vector3& position, float seconds) {
  return To(target, "position", position, seconds);
}

TweenHandle MoveLocal(Transform& target, const Vector3& position, float seconds) {
  return To(target, "localPosition", position, seconds);
}

// Goes through By, so two of these at once add up, where of two Moves the later wins.
TweenHandle MoveBy(Transform& target, const Vector3& offset, float seconds) {
  return By(target, "position", offset, seconds);
}

TweenHandle Scale(Transform& target, const Vector3& scale, float seconds) {
  return To(target, "localScale", scale, seconds);
}

TweenHandle Rotate(Transform& target, const Vector3& degrees, float seconds) {
  return Turn(target, degrees, seconds, false);
}

TweenHandle RotateLocal(Transform& target, const Vector3& degrees, float seconds) {
  return Turn(target, degrees, seconds, true);
}

TweenHandle Spin(Transform& target, const Vector3& degrees, float seconds) {
  return Tween::Start(&target, seconds, [&target, degrees = Checked(degrees)] {
    return [&target, start = target.LocalRotation(), degrees](float progress) {
      // Scales the angles before making the rotation, so 720 degrees is two full turns. Working
      // from `start` each time keeps rounding from piling up.
      target.SetLocalRotation(start * FromEuler(degrees * progress));
    };
  });
}

TweenHandle Slide(UiRect& target, const Vector2& position, float seconds) {
  return To(target, "anchoredPosition", position, seconds);
}

TweenHandle SlideY(UiRect& target, float y, float seconds) { return To(target, "anchoredPosition.y", y, seconds); }

TweenHandle Resize(UiRect& target, const Vector2& size, float seconds) {
  return To(target, "sizeDelta", size, seconds);
}

TweenHandle Fade(Component& target, float alpha, float seconds) {
  // A class with an "alpha" of its own is faded by that. For others only the last number of the
  // colour is driven.
  return To(target, target.GetClass().Find("alpha") ? "alpha" : ColorPathOf(target) + ".a", alpha, seconds);
}

TweenHandle Tint(Component& target, const Color& color, float seconds) {
  return To(target, ColorPathOf(target), color, seconds);
}

TweenHandle ShakePosition(Transform& target, const Vector3& strength, float seconds, int vibrato, float randomness) {
  return Shake(target, "localPosition", seconds, PlanSwings(strength, seconds, vibrato, randomness));
}

// The strength is added to the scale, not multiplied with it: 0.2 on a scale of 3 stays between
// 2.8 and 3.2.
TweenHandle ShakeScale(Transform& target, float strength, float seconds, int vibrato, float randomness) {
  return Shake(target, "localScale", seconds, PlanSwings(Vector3(strength), seconds, vibrato, randomness));
}

static void Describe(Namespace& n) {
  n.Summary("Makes tweens: Tweens.Move(transform, position, seconds) and the like, each giving its Tween");
  // Scale is registered twice, so that a script can pass a vector or one number for all three
  // axes.
  n.Static("To", &To)
      .Names({"target", "path", "end", "seconds"})
      .NeverNil()
      .Static("By", &By)
      .Names({"target", "path", "amount", "seconds"})
      .NeverNil()
      .Static("Number", &Number)
      .Names({"target", "start", "end", "seconds", "apply"})
      .NeverNil()
      .Static("Move", &Move)
      .Names({"target", "position", "seconds"})
      .NeverNil()
      .Static("MoveLocal", &MoveLocal)
      .Names({"target", "position", "seconds"})
      .NeverNil()
      .Static("MoveBy", &MoveBy)
      .Names({"target", "offset", "seconds"})
      .NeverNil()
      .Static("Scale", &Scale)
      .Names({"target", "scale", "seconds"})
      .NeverNil()
      .Static("Scale", [](Transform& target, float to, float seconds) { return Scale(target, Vector3(to), seconds); })
      .Names({"target", "to", "seconds"})
      .NeverNil()
      .Static("Rotate", &Rotate)
      .Names({"target", "degrees", "seconds"})
      .NeverNil()
      .Static("RotateLocal", &RotateLocal)
      .Names({"target", "degrees", "seconds"})
      .NeverNil()
      .Static("Spin", &Spin)
      .Names({"target", "degrees", "seconds"})
      .NeverNil()
      .Static("Slide", &Slide)
      .Names({"target", "position", "seconds"})
      .NeverNil()
      .Static("SlideY", &SlideY)
      .Names({"target", "y", "seconds"})
      .NeverNil()
      .Static("Resize", &Resize)
      .Names({"target", "size", "seconds"})
      .NeverNil()
      .Static("Fade", &Fade)
      .Names({"target", "alpha", "seconds"})
      .NeverNil()
      .Static("Tint", &Tint)
      .Names({"target", "color", "seconds"})
      .NeverNil()
      .Static("ShakePosition", &ShakePosition)
      .Names({"target", "strength", "seconds", "vibrato", "randomness"})
      .Defaults(kUsualVibrato, kUsualRandomness)
      .NeverNil()
      .Static("ShakeScale", &ShakeScale)
      .Names({"target", "strength", "seconds", "vibrato", "randomness"})
      .Defaults(kUsualVibrato, kUsualRandomness)
      .NeverNil()
      .Static("Kill", &Kill)
      .Names({"target"})
      .Static("KillNamed", &KillNamed)
      .Names({"name"});
}

KILN_NAMESPACE(Tweens, Describe);

}  // namespace kiln::Tweens
