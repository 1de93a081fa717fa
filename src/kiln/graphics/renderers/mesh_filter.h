#pragma once

#include "kiln/graphics/meshes/mesh.h"
#include "kiln/object/component.h"

namespace kiln {

/// Holds the mesh that its object's MeshRenderer draws.
class MeshFilter : public Component {
 public:
  /// Its mesh, first replaced by a copy that is this filter's alone unless it is one already; a new one if it has none.
  const std::shared_ptr<Mesh>& OwnMesh();

  /// Shows `mesh`, and counts it as its own.
  void SetOwnMesh(std::shared_ptr<Mesh> mesh);

  static void Describe(Class<MeshFilter>& c);

  /// Other filters may be using it too.
  std::shared_ptr<Mesh> sharedMesh;

 private:
  std::weak_ptr<Mesh> ownMesh_;
};

}  // namespace kiln
