/*
 * Plays motion clips on the entities their tracks name. Play ties the tracks to their targets and
 * shows the first pose; after that a scheduler shared by the players moves time on once a frame,
 * in the animation phase. Advance settles the new time, then poses, then sends the events it
 * passed. Posing and events can run scripts that call Play again, so both compare plays_ with the
 * count they began with and give up once it differs.
 */
#include "kiln/tween/clip_player.h"

#include "kiln/kiln.h"
#include "kiln/object/engine.h"

namespace kiln {
namespace {

Entity& FindTarget(Transform& root, const ClipTrack& track) {
  const Ref<Transform> holder = track.object.empty() ? root : root.Find(track.object);
  if (!holder) throw Error("\"{}\" has no \"{}\" to animate", root.Object().Name(), track.object);
  if (!track.component) return holder->Object();
  const Ref<Component> component = holder->Object().GetComponent(*track.component);
  if (!component) throw Error("\"{}\" has no {} to animate", holder->Object().Name(), track.component->name);
  return *component;
}

// Needs at least one curve, which Bind sees to. A number without a curve copies the one before it:
// two curves that give 1 and 5 make (1, 5, 5, 5).
Vector4 Sample(const std::vector<Curve>& curves, float time) {
  Vector4 numbers;
  for (int i = 0; i < Vector4::length(); ++i) {
    numbers[i] = i < std::ssize(curves) ? curves[i].Evaluate(time) : numbers[i - 1];
  }
  return numbers;
}

}  // namespace

class ClipPlayer::Scheduler {
 public:
  Scheduler() {
    AddFrameStep(Phase::kAnimation, [this] { Step(); });
  }

  std::vector<Ref<ClipPlayer>> players;

 private:
  void Step() {
    std::erase_if(players, std::logical_not());
    // By index, since an event may add a player.
    for (size_t i = 0; i < players.size(); ++i) {
      ClipPlayer* player = players[i].Get();
      if (!player || !player->isPlaying_ || !player->IsActiveAndEnabled()) continue;
      const float seconds = Time::Delta() * player->speed_;
      // At speed 0 there are no seconds to add, so nothing is posed or sent. A player whose
      // Advance fails is stopped, or it could fail anew every frame.
      if (seconds > 0 && !Guarded([&] { player->Advance(seconds); })) player->Stop();
    }
  }
};

void ClipPlayer::OnCreate() { Service<Scheduler>().players.push_back(this); }

void ClipPlayer::OnEnable() {
  if (!playOnEnable.empty()) Play(playOnEnable);
}

void ClipPlayer::Play(const std::string& name, float normalizedTime) {
  const auto clip = std::ranges::find_if(clips, [&](const auto& one) { return one && one->name == name; });
  if (clip == clips.end()) throw Error("\"{}\" has no clip \"{}\"", Object().Name(), name);
  // Targets are looked up only when the clip changes; playing the same one again keeps its
  // bindings and length_.
  if (*clip != clip_) Bind(*clip);
  time_ = Clamp01(normalizedTime) * length_;
  isPlaying_ = true;
  ++plays_;
  Pose();
}

void ClipPlayer::SetSpeed(float speed) {
  if (!(speed >= 0) || std::isinf(speed)) throw Error("a clip cannot play at speed {}", speed);
  speed_ = speed;
}

void ClipPlayer::Bind(const std::shared_ptr<MotionClip>& clip) {
  clip_ = clip;
  length_ = clip->Length();
  bindings_.clear();
  for (const ClipTrack& track : clip->tracks) {
    // Guarded track by track, so one without a target does not cost the others theirs.
    Guarded([&] {
      Entity& target = FindTarget(GetTransform(), track);
      if (!track.curves.empty()) bindings_.push_back({target, {target, track.property}, &track});
    });
  }
}

void ClipPlayer::Advance(float seconds) {
  // Keeps the clip alive, since `passed` points into its events and one of them may bind another
  // clip.
  const std::shared_ptr<MotionClip> clip = clip_;
  const int play = plays_;
  const float from = time_;
  const float to = from + seconds;
  const bool reachesEnd = to >= length_;
  const bool wraps = reachesEnd && clip->loop && length_ > 0;
  time_ = wraps ? std::fmod(to, length_) : std::min(to, length_);
  isPlaying_ = wraps || !reachesEnd;

  std::vector<const ClipEvent*> passed;
  for (const ClipEvent& event : clip->events) {
    // An event at `to` itself waits for the next step, unless the end is reached. In a looping
    // clip of 2 seconds, a step of 1 from 1.5 sets time_ to 0.5 and takes the events from 1.5 on,
    // then those before 0.5. However many rounds a step spans, it sends an event once at most.
    if ((event.time >= from && (reachesEnd || event.time < to)) || (wraps && event.time < time_)) {
      passed.push_back(&event);
    }
  }
  std::ranges::stable_sort(passed, {},
                           [&](const ClipEvent* event) { return std::pair(event->time < from, event->time); });

  Pose();
  for (const ClipEvent* event : passed) {
    if (IsAlive() && plays_ == play) Object().SendMessage(event->method, event->argument);
  }
}

void ClipPlayer::Pose() {
  // A setter may activate an object, and so run any script.
  const int play = plays_;
  for (size_t i = 0; plays_ == play && i < bindings_.size(); ++i) {
    // A copy, since Set may lead to a Play that clears bindings_.
    const Binding binding = bindings_[i];
    if (binding.target) binding.property.Set(Sample(binding.track->curves, time_));
  }
}

void ClipPlayer::Describe(Class<ClipPlayer>& c) {
  c.Field("clips", &ClipPlayer::clips, kSaved | kScript)
      .Field("playOnEnable", &ClipPlayer::playOnEnable, kSaved | kScript)
      .Property("speed", &ClipPlayer::Speed, &ClipPlayer::SetSpeed, kSaved | kScript)
      .Property("isPlaying", &ClipPlayer::IsPlaying)
      .Property("normalizedTime", &ClipPlayer::NormalizedTime)
      .Method("Play", &ClipPlayer::Play)
      .Names({"name", "normalizedTime"})
      .Defaults(0.0f)
      .Method("Stop", &ClipPlayer::Stop);
}

KILN_CLASS(ClipPlayer);

}  // namespace kiln
