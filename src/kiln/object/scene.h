#pragma once

#include <string>
#include <vector>

#include "kiln/object/ref.h"

namespace kiln {

class SceneObject;
class Transform;

/// The objects that are loaded and unloaded together. See kiln/assets/scenes.h for loading one.
class Scene {
 public:
  /// Nothing in a dormant scene is ever active, created or found. Templates live in one.
  explicit Scene(std::string name, bool isDormant = false) : name_(std::move(name)), isDormant_(isDormant) {}

  const std::string& Name() const { return name_; }
  bool IsDormant() const { return isDormant_; }
  std::vector<Ref<SceneObject>> Roots() const;

  /// Destroys everything in it, newest first.
  void Clear();

  static void Describe(Class<Scene>& c);

 private:
  friend class SceneObject;
  friend class Transform;

  std::string name_;
  bool isDormant_;
  std::vector<Transform*> roots_;
};

}  // namespace kiln
