/*
 * Appends an attachment's triangles to a shared SkeletonGeometry, using the bone matrices that the
 * skeleton passes in. AddTriangles opens or continues a material run, notes how many positions are
 * there already, adds its corners and offset indices, and then closes the run. Positions, uvs and
 * colours grow by the same count, so one index serves all three. A rectangle moves rigidly with
 * its slot's bone, while a mesh blends what several bones make of each corner.
 */
#include "kiln/skeleton/attachment.h"

namespace kiln {
namespace {

// The third component of 1 lets the matrix's translation take effect.
Vector2 Apply(const glm::mat3& matrix, const Vector2& point) { return Vector2(matrix * glm::vec3(point, 1)); }

/// Begins a run for `material`, unless the last one has it.
void UseMaterial(const std::shared_ptr<Material>& material, SkeletonGeometry& geometry) {
  // Materials are compared by pointer. Only the last run can be extended: joining an earlier one
  // would draw these triangles out of their back-to-front order.
  if (geometry.runs.empty() || geometry.runs.back().material != material) {
    // The new run is still empty here; EndRun moves its end once the indices are in.
    geometry.runs.push_back({material, geometry.indices.size()});
  }
}

void EndRun(SkeletonGeometry& geometry) { geometry.runs.back().end = geometry.indices.size(); }

}  // namespace

glm::mat3 Placement::ToMatrix() const {
  const float radians = glm::radians(rotation);
  const float cosine = std::cos(radians), sine = std::sin(radians);
  // These are columns: the x axis, the y axis and the translation. A point is scaled, then
  // rotated, then moved: with scale (2, 1) and rotation 90, (1, 0) lands at `position` + (0, 2).
  return {{cosine * scale.x, sine * scale.x, 0}, {-sine * scale.y, cosine * scale.y, 0}, {position.x, position.y, 1}};
}

void Attachment::Describe(Class<Attachment>& c) {
  c.Field("name", &Attachment::name)
      .Field("region", &Attachment::region)
      .Field("color", &Attachment::color)
      .Property("material", &Attachment::GetMaterial)
      .Method("Clone", [](Attachment& self, bool linksMeshes) { return self.Clone(linksMeshes); })
      .Names({"linksMeshes"})
      .Defaults(true);
}

void RegionAttachment::AddTriangles(std::span<const glm::mat3> bones, int slotBone, SkeletonGeometry& geometry) const {
  const glm::mat3 matrix = bones[slotBone] * placement.ToMatrix();
  const Rect kept = region->KeptPart();
  // Bottom left, top left, top right, bottom right: clockwise, as front faces are.
  const Vector2 corners[] = {kept.Min(), {kept.x, kept.y + kept.height}, kept.Max(), {kept.x + kept.width, kept.y}};
  UseMaterial(GetMaterial(), geometry);
  const int first = static_cast<int>(geometry.positions.size());
  for (const Vector2& corner : corners) {
    // Corners are fractions of the untrimmed picture, so trimming doesn't shift what remains. With
    // a size of (4, 2), corner (1, 1) lies at (2, 1) from the middle.
    geometry.positions.emplace_back(Apply(matrix, (corner - 0.5f) * size), 0);
    geometry.uvs.push_back(region->UvAt(corner));
  }
  geometry.colors.insert(geometry.colors.end(), 4, color);
  for (const int corner : {0, 1, 2, 0, 2, 3}) geometry.indices.push_back(first + corner);
  EndRun(geometry);
}

void RegionAttachment::Describe(Class<RegionAttachment>& c) {
  c.Base<Attachment>()
      .Constructor<>()
      .Property(
          "position", [](RegionAttachment& self) { return self.placement.position; },
          [](RegionAttachment& self, Vector2 position) { self.placement.position = position; })
      .Property(
          "rotation", [](RegionAttachment& self) { return self.placement.rotation; },
          [](RegionAttachment& self, float rotation) { self.placement.rotation = rotation; })
      .Property(
          "scale", [](RegionAttachment& self) { return self.placement.scale; },
          [](RegionAttachment& self, Vector2 scale) { self.placement.scale = scale; })
      .Field("size", &RegionAttachment::size);
}

std::shared_ptr<Attachment> MeshAttachment::Clone(bool linksMeshes) const {
  auto copy = std::make_shared<MeshAttachment>(*this);
  // Copying the attachment copied only the pointer to the shape.
  if (!linksMeshes) copy->shape = std::make_shared<Shape>(*shape);
  return copy;
}

void MeshAttachment::AddTriangles(std::span<const glm::mat3> bones, int slotBone, SkeletonGeometry& geometry) const {
  UseMaterial(GetMaterial(), geometry);
  const int first = static_cast<int>(geometry.positions.size());
  for (const Corner& corner : shape->corners) {
    Vector2 position(0);
    for (const Influence& influence : corner.influences) {
      const int bone = influence.bone < 0 ? slotBone : influence.bone;
      // Nothing divides by the total weight, so a corner's weights must add up to 1, or it drifts
      // from its place.
      position += Apply(bones[bone], influence.position) * influence.weight;
    }
    geometry.positions.emplace_back(position, 0);
    geometry.uvs.push_back(region->UvAt(corner.uv));
  }
  geometry.colors.insert(geometry.colors.end(), shape->corners.size(), color);
  for (const int index : shape->triangles) geometry.indices.push_back(first + index);
  EndRun(geometry);
}

void MeshAttachment::Describe(Class<MeshAttachment>& c) {
  c.Base<Attachment>().Property("vertexCount",
                                [](MeshAttachment& self) { return static_cast<int>(self.shape->corners.size()); });
}

KILN_CLASS(Attachment);
KILN_CLASS(RegionAttachment);
KILN_CLASS(MeshAttachment);

}  // namespace kiln
