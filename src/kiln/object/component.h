#pragma once

#include <string>

#include "kiln/object/entity.h"
#include "kiln/routine/routine.h"

namespace kiln {

class SceneObject;
class Transform;

/// A behaviour of a scene object. Override the steps you need: the others cost nothing. What a step throws is logged,
/// and the frame goes on.
///
/// Do nothing but set defaults in a constructor. Saved fields are filled in after it and before OnCreate, and the
/// components of a template are never created at all, so a saved property's setter must only store and mark.
class Component : public Entity {
 public:
  using DescribedRoot = Component;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;

  bool IsEnabled() const { return isEnabled_; }
  void SetEnabled(bool enabled);

  /// Whether it is between OnEnable and OnDisable: enabled, on an active object.
  bool IsActiveAndEnabled() const { return isRunning_; }

  /// Runs the routine's first step before returning. It is stopped when this component is destroyed or its object is
  /// deactivated, but not when the component is only disabled. On an inactive object it logs an error and never runs.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutines();

  /// Calls `action`, or the kMessage method of that name, after `seconds` of game time. Only destroying the component,
  /// or cancelling, prevents it.
  void CallLater(Action action, float seconds);
  void CallLater(const std::string& method, float seconds);

  /// Cancels the delayed calls of that method, or all of them.
  void CancelCalls(const std::string& method = {});

  /// Calls the kMessage method of that name, with `argument` if it takes one. False when there is no such method.
  bool ReceiveMessage(std::string_view method, const Value& argument);

  void DestroyNow() override;

  static void Describe(Class<Component>& c);

 protected:
  Component() = default;

  /// Once, as soon as its object is active: inside the call that adds it, or the one that activates the object.
  virtual void OnCreate() {}
  virtual void OnEnable() {}

  /// Once, before its first update.
  virtual void OnFirstFrame() {}
  virtual void OnDisable() {}

  /// Once, if OnCreate ran. Handles to it, and to the rest of what is being destroyed, still work.
  virtual void OnTeardown() {}

  virtual void OnPause(bool /*paused*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnQuit() {}

  /// Its object, or one above it, has a new parent. Only for a component that has been created.
  virtual void OnParentChanged() {}

 private:
  friend class SceneObject;
  friend class Transform;
  friend class detail::World;

  enum Step : uint8_t { kFixedUpdate, kUpdate, kLateUpdate, kStepCount };
  enum class Stage : uint8_t { kUnborn, kCreating, kCreated, kTornDown };

  // The first call of one of these takes the component off that step's list, which is why an override cannot call them.
  virtual void OnFixedUpdate() { Skip(kFixedUpdate); }
  virtual void OnUpdate() { Skip(kUpdate); }
  virtual void OnLateUpdate() { Skip(kLateUpdate); }

  void Skip(Step step);

  /// Makes whichever of OnCreate, OnEnable and OnDisable its state now calls for.
  void Reconcile();
  void TearDown();
  bool MayRun() const;

  static constexpr uint32_t kUnlisted = UINT32_MAX;

  SceneObject* object_ = nullptr;
  uint32_t listPlaces_[kStepCount] = {kUnlisted, kUnlisted, kUnlisted};
  uint8_t skippedSteps_ = 0;
  Stage stage_ = Stage::kUnborn;
  bool isEnabled_ = true;
  bool isRunning_ = false;
  bool hadFirstFrame_ = false;
  bool isDying_ = false;
  bool hasRoutines_ = false;
};

}  // namespace kiln
