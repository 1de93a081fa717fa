/*
 * Runs the components' frame callbacks from one list per step, and destroys entities when their
 * time comes. A component waits in a queue for its first frame, then joins the list of each step
 * that it does not skip and remembers its place in each. Leaving a list only blanks the slot, so a
 * walk under way stays valid, and the next walk of that step closes the gaps first. Destroyed
 * entities stay in a graveyard until Reclaim frees them.
 */
#include "kiln/object/world.h"

#include "kiln/object/scene_object.h"
#include "kiln/system/log.h"
#include "kiln/system/time.h"

namespace kiln::detail {

World::~World() { Reclaim(); }

std::vector<std::shared_ptr<Scene>> World::LiveScenes() const {
  std::vector<std::shared_ptr<Scene>> scenes = loaded;
  scenes.push_back(kept);
  return scenes;
}

void World::Enlist(Component& component) {
  if (component.hadFirstFrame_) {
    JoinSteps(component);
  } else {
    awaitingFirstFrame_.push_back(component);
  }
}

void World::JoinSteps(Component& component) {
  for (int step = 0; step < Component::kStepCount; ++step) {
    // The shift binds before the `&`, so this tests bit `step`: a mask of 5 skips steps 0 and 2.
    if (component.skippedSteps_ >> step & 1) continue;
    component.listPlaces_[step] = static_cast<uint32_t>(steps_[step].components.size());
    steps_[step].components.push_back(&component);
  }
}

void World::Delist(Component& component) {
  for (int step = 0; step < Component::kStepCount; ++step) Delist(component, static_cast<Component::Step>(step));
}

void World::Delist(Component& component, Component::Step step) {
  // Marks it unlisted at once, so that a second Delist cannot blank a slot that has since become
  // another component's.
  const uint32_t place = std::exchange(component.listPlaces_[step], Component::kUnlisted);
  if (place == Component::kUnlisted) return;
  steps_[step].components[place] = nullptr;
  steps_[step].hasGaps = true;
}

void World::CloseGaps(Component::Step step) {
  if (!std::exchange(steps_[step].hasGaps, false)) return;
  std::vector<Component*>& components = steps_[step].components;
  std::erase(components, nullptr);
  // Those behind a gap have moved up: [A, null, B] is now [A, B], and B's place goes from 2 to 1.
  for (uint32_t place = 0; place < components.size(); ++place) components[place]->listPlaces_[step] = place;
}

void World::RunFirstFrames() {
  // By index, with the size read each time, since OnFirstFrame may enlist more components; those
  // get their first frame in this same call.
  for (size_t i = 0; i < awaitingFirstFrame_.size(); ++i) {
    Component* component = awaitingFirstFrame_[i].Get();
    // One that is not running leaves the queue with hadFirstFrame_ still false, so enlisting it
    // later queues it again.
    if (!component || !component->isRunning_ || std::exchange(component->hadFirstFrame_, true)) continue;
    JoinSteps(*component);
    Guarded([component] { component->OnFirstFrame(); });
  }
  awaitingFirstFrame_.clear();
}

template <void (Component::*kCall)()>
void World::Run(Component::Step step) {
  CloseGaps(step);
  const std::vector<Component*>& components = steps_[step].components;
  // The count is fixed beforehand, so a component that joins during the walk waits for the next
  // one.
  for (size_t i = 0, count = components.size(); i < count; ++i) {
    if (Component* component = components[i]) Guarded([component] { (component->*kCall)(); });
  }
}

void World::RunFixedUpdates() { Run<&Component::OnFixedUpdate>(Component::kFixedUpdate); }
void World::RunUpdates() { Run<&Component::OnUpdate>(Component::kUpdate); }
void World::RunLateUpdates() { Run<&Component::OnLateUpdate>(Component::kLateUpdate); }

template <class Notice>
void World::Tell(Notice notice) {
  for (const Ref<Component>& component : SceneObject::FindAllOfType<Component>()) {
    if (component && component->stage_ == Component::Stage::kCreated) Guarded([&] { notice(*component); });
  }
}

void World::TellPause(bool paused) {
  Tell([paused](Component& component) { component.OnPause(paused); });
}

void World::TellFocus(bool focused) {
  Tell([focused](Component& component) { component.OnFocus(focused); });
}

void World::TellQuit() {
  Tell([](Component& component) { component.OnQuit(); });
}

void World::Doom(Handle entity, float seconds) { doomed_.push_back({entity, Time::Now() + seconds}); }

void World::DestroyDoomed() {
  for (size_t i = 0; i < doomed_.size(); ++i) {
    if (!Time::HasReached(doomed_[i].time)) continue;
    // The handle is emptied before the entity goes, so a nested call cannot destroy it twice, and
    // the erasure below drops the entry.
    if (Entity* entity = std::exchange(doomed_[i].entity, {}).Find()) entity->DestroyNow();
  }
  std::erase_if(doomed_, [](const Doomed& doomed) { return !doomed.entity; });
}

void World::DestroyEverything() {
  // Twice, since a teardown in one scene may put something in another that has been cleared already.
  for (int round = 0; round < 2; ++round) {
    for (const auto& scene : LiveScenes()) scene->Clear();
    dormant->Clear();
    Reclaim();
  }
}

// A destructor may release a template, and so bury more.
void World::Reclaim() {
  while (!graveyard_.empty()) std::exchange(graveyard_, {}).clear();
}

}  // namespace kiln::detail
