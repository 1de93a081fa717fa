#pragma once

#include "kiln/object/ref.h"

namespace kiln {

namespace detail {
class World;
}

/// What scene objects and components have in common: a handle, a described class, and an end. The world owns them, and
/// frees the memory of a destroyed one only between frames.
class Entity {
 public:
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity();

  Handle GetHandle() const { return handle_; }

  /// The most derived of its classes that is described.
  const ClassInfo& GetClass() const { return *class_; }

  /// False once destroyed. Code that has called out, and so may have been destroyed, can still ask.
  bool IsAlive() const { return static_cast<bool>(handle_); }

  /// Destroys it at the end of this frame, or of the frame in which `seconds` of game time have passed.
  void Destroy(float seconds = 0);

  /// Destroys it before returning. Harmless when that has happened already, or is under way.
  virtual void DestroyNow() = 0;

  /// How many scene objects and components there are that have not been destroyed, of every Engine.
  static size_t CountAlive();

  static void Describe(Class<Entity>& c);

 protected:
  Entity();

  /// Makes every handle stale and hands the memory to the world.
  void Retire();

 private:
  friend class SceneObject;

  void ReleaseSlot();

  Handle handle_;
  const ClassInfo* class_ = nullptr;
};

}  // namespace kiln
