/*
 * Runs every started tween from one shared list, stepped once a frame in the tween phase. Start
 * puts a tween on the list, and Advance waits out its delay, makes its motion, shows the progress
 * and calls back. Killing a tween or losing its target or owner only makes IsDone true; the entry
 * stays until the sweep at the end of a step, so callbacks may kill and start tweens while the
 * list is being walked.
 */
#include "kiln/tween/tween.h"

#include "kiln/kiln.h"
#include "kiln/object/engine.h"

namespace kiln {
namespace {

float CheckedTime(float seconds) {
  // Written so that NaN is refused too. Zero is allowed.
  if (!(seconds >= 0) || std::isinf(seconds)) throw Error("a tween cannot take {} seconds", seconds);
  return seconds;
}

}  // namespace

/// Advances tweens in the order of their starting, so of two that change one thing the later wins.
class Tween::Scheduler {
 public:
  Scheduler() {
    AddFrameStep(Phase::kTweens, [this] { Step(); });
  }

  // Shares ownership, which is what keeps a tween running when its starter drops the handle.
  std::vector<TweenHandle> tweens;

 private:
  void Step() {
    // By index, since a callback may start more.
    for (size_t i = 0; i < tweens.size(); ++i) {
      // Refers to the tween and not to its slot in the list, which may move when a callback adds
      // another.
      Tween& tween = *tweens[i];
      if (!tween.IsPlaying() || Time::FrameCount() < tween.firstFrame_) continue;
      if (!Guarded([&] { tween.Advance(Time::Delta()); })) tween.Kill();
    }
    std::erase_if(tweens, [](const TweenHandle& tween) {
      if (!tween->IsDone()) return false;
      // A callback may well hold its own tween.
      tween->onUpdate_ = tween->onComplete_ = nullptr;
      // Released as well, so a handle kept after the end does not hold on to what these captured.
      tween->begin_ = nullptr;
      tween->motion_ = nullptr;
      return true;
    });
  }
};

TweenHandle Tween::Start(Owner target, float seconds, std::function<Motion()> begin) {
  const TweenHandle tween(new Tween());
  tween->target_ = target;
  tween->seconds_ = CheckedTime(seconds);
  tween->begin_ = std::move(begin);
  // Without this, a tween started from a callback would be reached by the same loop and advance in
  // the frame of its start.
  tween->firstFrame_ = Time::FrameCount() + 1;
  return Service<Scheduler>().tweens.emplace_back(tween);
}

void Tween::KillAllOf(Handle target) {
  const Scheduler* scheduler = FindService<Scheduler>();
  if (!scheduler || !target) return;
  for (const TweenHandle& tween : scheduler->tweens) {
    const Entity* entity = tween->target_.handle.Find();
    const auto* component = dynamic_cast<const Component*>(entity);
    // Tweens of an object's components go with the object, but killing those of one component
    // spares the object's own and its other components'.
    if (entity == target.Find() || (component && &component->Object() == target.Find())) tween->Kill();
  }
}

void Tween::KillAllNamed(const std::string& name) {
  const Scheduler* scheduler = FindService<Scheduler>();
  // An empty name would match all the tweens that were not given one.
  if (!scheduler || name.empty()) return;
  for (const TweenHandle& tween : scheduler->tweens) {
    if (tween->name_ == name) tween->Kill();
  }
}

TweenHandle Tween::Eased(Ease ease) {
  ease_ = ease;
  // ProgressAt prefers a curve to an ease, so an earlier one has to go.
  curve_.reset();
  return shared_from_this();
}

TweenHandle Tween::EasedBy(const Curve& curve) {
  curve_ = curve;
  return shared_from_this();
}

TweenHandle Tween::After(float delay) {
  delay_ = CheckedTime(delay);
  return shared_from_this();
}

TweenHandle Tween::Repeat(int times) {
  if (times < 1 && times != kForever) throw Error("a tween cannot play {} times", times);
  times_ = times;
  isYoyo_ = false;
  return shared_from_this();
}

TweenHandle Tween::Yoyo(int times) {
  // Repeat clears isYoyo_, so the flag is set after it. Of Repeat and Yoyo, the last one called
  // decides.
  Repeat(times);
  isYoyo_ = true;
  return shared_from_this();
}

TweenHandle Tween::Named(const std::string& name) {
  name_ = name;
  return shared_from_this();
}

TweenHandle Tween::OwnedBy(Entity& owner) {
  owner_ = &owner;
  return shared_from_this();
}

TweenHandle Tween::OnUpdate(Action action) {
  // A finished tween may have been swept already, and nothing would release an action given to it
  // then.
  if (!IsDone()) onUpdate_ = std::move(action);
  return shared_from_this();
}

TweenHandle Tween::OnComplete(Action action) {
  if (!IsDone()) onComplete_ = std::move(action);
  return shared_from_this();
}

void Tween::Advance(float delta) {
  elapsed_ += delta;
  if (!Time::HasReached(delay_, elapsed_)) return;
  // Made once, at the first step past the delay, so that the motion starts from the values of that
  // moment.
  if (!motion_) motion_ = begin_();

  // Time beyond the delay counts at once: with a delay of 0.5 and elapsed_ at 0.75, this is 0.25.
  const double running = std::max(elapsed_ - delay_, 0.0);
  // A tween of 0 seconds ends at its first step, even one set to kForever, and so is not divided
  // by. The abs below turns kForever, which is -1, into one round for that case.
  const bool isLast = seconds_ == 0 || (times_ != kForever && Time::HasReached(double{seconds_} * times_, running));
  motion_(ProgressAt(isLast ? std::abs(times_) : running / seconds_, isLast));
  // The motion may have killed the tween or destroyed its target, and then neither action is
  // called.
  if (!IsDone()) onUpdate_();
  if (!isLast || IsDone()) return;
  // Set first, so onComplete_ already finds the tween done.
  isOver_ = true;
  onComplete_();
}

// A yoyo runs every second round backwards: 1.25 rounds give time 0.75, where a plain repeat gives
// 0.25. The last step counts as the end of its round and not the start of another, so after 2
// rounds a repeat rests at 1 and a yoyo is back at 0. Time is mirrored before easing, so the way
// back retraces the way there.
float Tween::ProgressAt(double rounds, bool isLast) const {
  const double round = isLast ? rounds - 1 : std::floor(rounds);
  const bool isReturning = isYoyo_ && std::fmod(round, 2) == 1;
  const float time = static_cast<float>(isReturning ? round + 1 - rounds : rounds - round);
  return curve_ ? curve_->Evaluate(time) : Evaluate(ease_, time);
}

void Tween::Describe(Class<Tween>& c) {
  c.Summary("A running tween, as Tweens makes it; each step (Eased, After, OnComplete) gives it back to chain");
  c.Base<Operation>()
      .Constant("Forever", kForever)
      .Method("Eased", &Tween::Eased)
      .Names({"ease"})
      .NeverNil()
      .Method("EasedBy", &Tween::EasedBy)
      .Names({"curve"})
      .NeverNil()
      .Method("After", &Tween::After)
      .Names({"delay"})
      .NeverNil()
      .Method("Repeat", &Tween::Repeat)
      .Names({"times"})
      .Defaults(kForever)
      .NeverNil()
      .Method("Yoyo", &Tween::Yoyo)
      .Names({"times"})
      .Defaults(kForever)
      .NeverNil()
      .Method("Named", &Tween::Named)
      .Names({"name"})
      .NeverNil()
      .Method("OwnedBy", &Tween::OwnedBy)
      .Names({"owner"})
      .NeverNil()
      .Method("OnUpdate", &Tween::OnUpdate)
      .Names({"action"})
      .NeverNil()
      .Method("OnComplete", &Tween::OnComplete)
      .Names({"action"})
      .NeverNil()
      .Method("Pause", &Tween::Pause)
      .Method("Resume", &Tween::Resume)
      .Method("Kill", &Tween::Kill)
      .Property("isPlaying", &Tween::IsPlaying);
}

KILN_CLASS(Tween);

}  // namespace kiln
