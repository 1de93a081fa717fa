#pragma once

#include "kiln/graphics/meshes/mesh.h"
#include "kiln/kiln.h"
#include "kiln/skeleton/skeleton_player.h"

namespace kiln {

/// An animated skeleton in the scene, drawn by its object's MeshRenderer, which it adds if there is none. It gives the
/// renderer new materials only when the skeleton needs other ones than it did.
class SkeletonMesh : public Component, public SkeletonPlayer {
 public:
  void Refresh() override;

  static void Describe(Class<SkeletonMesh>& c);

  /// What to draw with in place of a page's material.
  std::map<std::shared_ptr<Material>, std::shared_ptr<Material>> materialOverrides;

 private:
  void OnCreate() override { Refresh(); }
  void OnUpdate() override { AdvanceFrame(); }
  void OnLateUpdate() override { Refresh(); }

  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace kiln
