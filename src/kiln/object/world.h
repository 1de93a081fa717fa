#pragma once

#include <memory>
#include <vector>

#include "kiln/object/component.h"
#include "kiln/object/scene.h"

namespace kiln::detail {

/// Owns the scenes, and knows which component is due in which step of a frame. Internal to Kiln.
class World {
 public:
  ~World();

  /// The loaded scenes, then the one of the objects that are kept across loads.
  std::vector<std::shared_ptr<Scene>> LiveScenes() const;

  void Enlist(Component& component);
  void Delist(Component& component);
  void Delist(Component& component, Component::Step step);

  void RunFirstFrames();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();

  void TellPause(bool paused);
  void TellFocus(bool focused);
  void TellQuit();

  void Doom(Handle entity, float seconds);
  void DestroyDoomed();
  void DestroyEverything();

  /// Keeps a destroyed entity's memory until Reclaim, which only runs when no callback can be on the stack.
  void Bury(Entity* entity) { graveyard_.emplace_back(entity); }
  void Reclaim();

  uint64_t TreeVersion() const { return treeVersion_; }
  void NoteTreeChange() { ++treeVersion_; }

  std::shared_ptr<Scene> active = std::make_shared<Scene>("");
  std::vector<std::shared_ptr<Scene>> loaded{active};
  const std::shared_ptr<Scene> kept = std::make_shared<Scene>("Kept");
  const std::shared_ptr<Scene> dormant = std::make_shared<Scene>("Templates", true);

 private:
  /// Leaving makes a gap, closed before the next walk, so a walk needs no copy.
  struct StepList {
    std::vector<Component*> components;
    bool hasGaps = false;
  };

  struct Doomed {
    Handle entity;
    double time;
  };

  void JoinSteps(Component& component);
  void CloseGaps(Component::Step step);

  template <void (Component::*kCall)()>
  void Run(Component::Step step);

  template <class Notice>
  void Tell(Notice notice);

  StepList steps_[Component::kStepCount];
  std::vector<Ref<Component>> awaitingFirstFrame_;
  std::vector<Doomed> doomed_;
  std::vector<std::unique_ptr<Entity>> graveyard_;
  uint64_t treeVersion_ = 1;
};

}  // namespace kiln::detail
