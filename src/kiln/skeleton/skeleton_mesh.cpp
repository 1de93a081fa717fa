/*
 * Shows the present pose through the object's mesh filter and renderer. Refresh builds the
 * geometry, compares it and the overrides with what was last shown, and refills its one mesh when
 * something differs. Each run of the geometry becomes one part of the mesh, with the material at
 * the same index.
 */
#include "kiln/skeleton/skeleton_mesh.h"

#include "kiln/graphics/renderers/mesh_renderer.h"

namespace kiln {

void SkeletonMesh::Refresh() {
  const SkeletonGeometry& geometry = BuildGeometry();
  SceneObject& object = Object();
  const Ref<MeshFilter> filter = object.GetOrAddComponent<MeshFilter>();
  const Ref<MeshRenderer> renderer = object.GetOrAddComponent<MeshRenderer>();
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Skeleton";
  }
  Fingerprint overrides;
  for (const auto& [original, replacement] : materialOverrides) overrides.Add(original, replacement);
  // A pose that has not changed is not sent to the graphics side again.
  if (!HasChanged(geometry, overrides) && filter->sharedMesh == mesh_ && renderer->sharedMaterials == materials_)
    return;
  if (filter->sharedMesh != mesh_) filter->SetOwnMesh(mesh_);

  mesh_->Clear();
  mesh_->SetPositions(geometry.positions);
  mesh_->SetUvs(geometry.uvs);
  mesh_->SetColors(geometry.colors);
  std::vector<std::shared_ptr<Material>> materials;
  size_t begin = 0;
  for (const SkeletonGeometry::Run& run : geometry.runs) {
    const auto first = geometry.indices.begin();
    // Each run starts where the last one ended, and its end is exclusive: ends of 6 and 15 give
    // part 0 the indices 0 to 5 and part 1 the indices 6 to 14.
    mesh_->SetPartTriangles(
        static_cast<int>(materials.size()),
        std::vector<int>(first + static_cast<ptrdiff_t>(begin), first + static_cast<ptrdiff_t>(run.end)));
    const auto overridden = materialOverrides.find(run.material);
    materials.push_back(overridden == materialOverrides.end() ? run.material : overridden->second);
    begin = run.end;
  }
  if (materials != materials_ || renderer->sharedMaterials != materials_) {
    materials_ = std::move(materials);
    renderer->sharedMaterials = materials_;
  }
}

void SkeletonMesh::Describe(Class<SkeletonMesh>& c) {
  DescribePlayer(c)
      .Method("OverrideMaterial",
              [](SkeletonMesh& self, std::shared_ptr<Material> original, std::shared_ptr<Material> replacement) {
                if (!original) throw Error("OverrideMaterial needs the material to replace");
                // No replacement means going back to the original. The overrides are part of the
                // fingerprint, so Refresh notices either change even in an unchanged pose.
                if (replacement) {
                  self.materialOverrides[std::move(original)] = std::move(replacement);
                } else {
                  self.materialOverrides.erase(original);
                }
                self.Refresh();
              })
      .Names({"original", "replacement"});
}

KILN_CLASS(SkeletonMesh);

}  // namespace kiln
