#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kiln/routine/routine.h"
#include "kiln/tween/curve.h"
#include "kiln/tween/ease.h"

namespace kiln {

class Tween;
using TweenHandle = std::shared_ptr<Tween>;

/// A change spread over game time. The functions in tweens.h start one; nobody has to hold it. It runs from the next
/// frame on, takes its starting value when its delay is over, and dies with its target.
///
///     co_await Tweens::Scale(box, Vector3(1), 0.5f)->Eased(Ease::kBackOut)->After(0.1f);
///     Tweens::Fade(label, 0, 0.2f)->OnComplete({this, [this] { Close(); }});
class Tween final : public Operation, public std::enable_shared_from_this<Tween> {
 public:
  static constexpr int kForever = -1;

  /// Shows the change at some progress: 0 is its start and 1 its end, and an ease may overshoot either.
  using Motion = std::function<void(float progress)>;

  /// Starts a tween of any kind. `begin` is called once the delay is over. Throws unless `seconds` is 0 or more.
  static TweenHandle Start(Owner target, float seconds, std::function<Motion()> begin);

  /// Each kills, without completing them, the tweens of a target (an object stands for all its components too) or name.
  static void KillAllOf(Handle target);
  static void KillAllNamed(const std::string& name);

  /// Ease::kQuadOut unless told otherwise. A curve is read from time 0 to 1.
  TweenHandle Eased(Ease ease);
  TweenHandle EasedBy(const Curve& curve);
  TweenHandle After(float delay);

  /// Plays `times` times in all: each time from the start, or back and forth.
  TweenHandle Repeat(int times = kForever);
  TweenHandle Yoyo(int times = kForever);

  TweenHandle Named(const std::string& name);

  /// Makes it die with `owner` as well as with its target.
  TweenHandle OwnedBy(Entity& owner);

  /// After each change, and after the last one. A tween that is killed, or fails, never completes.
  TweenHandle OnUpdate(Action action);
  TweenHandle OnComplete(Action action);

  void Pause() { isPaused_ = true; }
  void Resume() { isPaused_ = false; }
  bool IsPlaying() const { return !isPaused_ && !IsDone(); }

  /// Ends it where it is. Whoever awaits it goes on.
  void Kill() { isOver_ = true; }
  bool IsDone() const override { return isOver_ || target_.IsGone() || owner_.IsGone(); }

  static void Describe(Class<Tween>& c);

 private:
  class Scheduler;

  Tween() = default;

  void Advance(float delta);
  float ProgressAt(double rounds, bool isLast) const;

  Owner target_;
  Owner owner_;
  std::string name_;
  std::function<Motion()> begin_;
  Motion motion_;
  Action onUpdate_;
  Action onComplete_;
  Ease ease_ = Ease::kQuadOut;
  std::optional<Curve> curve_;
  float seconds_ = 0;
  float delay_ = 0;
  double elapsed_ = 0;
  int times_ = 1;
  int firstFrame_ = 0;
  bool isYoyo_ = false;
  bool isPaused_ = false;
  bool isOver_ = false;
};

}  // namespace kiln
