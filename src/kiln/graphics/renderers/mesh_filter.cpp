/*
 * Gives a filter a mesh of its own on demand, using a weak pointer to the last mesh that it made
 * or was given to tell whether the present one must be cloned first.
 */
#include "kiln/graphics/renderers/mesh_filter.h"

namespace kiln {

const std::shared_ptr<Mesh>& MeshFilter::OwnMesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>();
    ownMesh_ = sharedMesh;
  } else if (ownMesh_.lock() != sharedMesh) {
    // Other holders keep the old mesh; the next call finds the clone to be its own and returns it
    // as it is.
    sharedMesh = sharedMesh->Clone();
    ownMesh_ = sharedMesh;
  }
  return sharedMesh;
}

void MeshFilter::SetOwnMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh = std::move(mesh);
  ownMesh_ = sharedMesh;
}

void MeshFilter::Describe(Class<MeshFilter>& c) {
  c.Field("sharedMesh", &MeshFilter::sharedMesh, kSaved | kScript)
      .Property("mesh", &MeshFilter::OwnMesh, &MeshFilter::SetOwnMesh);
}

KILN_CLASS(MeshFilter);

}  // namespace kiln
