#pragma once

#include "kiln/graphics/draw_queue.h"
#include "kiln/object/event.h"
#include "kiln/object/scene_object.h"

namespace kiln {

class Camera;

/// Something that cameras draw while it is enabled. A class that overrides OnEnable or OnDisable must call these.
class Renderer : public Component {
 public:
  /// The first of `sharedMaterials`, or null.
  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);

  /// Its materials, each first replaced by a copy that is this renderer's alone unless it is one already.
  const std::vector<std::shared_ptr<Material>>& OwnMaterials();
  std::shared_ptr<Material> OwnMaterial();

  /// Makes `material` the first, and counts it as its own.
  void SetOwnMaterial(std::shared_ptr<Material> material);

  /// The box around what it draws, in its object's space and in the world's.
  virtual Bounds LocalBounds() const = 0;
  Bounds WorldBounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorld()); }

  /// Adds what it draws to a camera's queue. It must not call scripts.
  virtual void Submit(DrawQueue& queue, const DrawOrder& order) = 0;

  static void Describe(Class<Renderer>& c);

  /// One for each part of a mesh. Other renderers may be using them too.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  /// Raised before each camera that draws its layer does so; Camera::Current is that camera.
  Event<> onWillRender;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  /// What it is drawn with where it has no material.
  virtual std::shared_ptr<Material> DefaultMaterial() const { return Material::ForSprites(); }

  /// Adds each part of `mesh` with its material.
  void SubmitMesh(DrawQueue& queue, const DrawOrder& order, const Mesh& mesh, const Matrix4& localToWorld) const;

 private:
  friend class Pipeline;

  std::vector<std::weak_ptr<Material>> ownMaterials_;
  size_t placeInPipeline_ = 0;
};

}  // namespace kiln
