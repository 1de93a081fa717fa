#pragma once

#include <span>

#include "kiln/skeleton/skeleton_atlas.h"

namespace kiln {

/// A place in a plane, relative to a bone.
struct Placement {
  Vector2 position;
  float rotation = 0;  ///< Counter-clockwise.
  Vector2 scale{1};

  glm::mat3 ToMatrix() const;
};

/// The triangles of a posed skeleton, back to front.
struct SkeletonGeometry {
  /// The indices up to `end`, from where the run before it ends.
  struct Run {
    std::shared_ptr<Material> material;
    size_t end;
  };

  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<int> indices;
  std::vector<Run> runs;
};

/// A picture that a slot can show. Whatever is changed in it, or in its region, shows the next time it is drawn.
class Attachment {
 public:
  virtual ~Attachment() = default;

  /// A copy with the same region. That of a mesh shares its shape if `linksMeshes`, and else has one of its own.
  virtual std::shared_ptr<Attachment> Clone(bool linksMeshes = true) const = 0;

  /// Null without a region.
  std::shared_ptr<Material> GetMaterial() const { return region && region->page ? region->page->material : nullptr; }

  /// Adds positions, coordinates, its colour and indices, given each bone's matrix and the slot's bone, and extends the
  /// last run or begins one for its material. It must have a region.
  virtual void AddTriangles(std::span<const glm::mat3> bones, int slotBone, SkeletonGeometry& geometry) const = 0;

  static void Describe(Class<Attachment>& c);

  std::string name;
  std::shared_ptr<AtlasRegion> region;
  Color color = Color::White();
};

/// A rectangle on the slot's bone.
class RegionAttachment : public Attachment {
 public:
  std::shared_ptr<Attachment> Clone(bool = true) const override { return std::make_shared<RegionAttachment>(*this); }
  void AddTriangles(std::span<const glm::mat3> bones, int slotBone, SkeletonGeometry& geometry) const override;

  static void Describe(Class<RegionAttachment>& c);

  Placement placement;  ///< Of its middle.
  Vector2 size;         ///< Of the untrimmed picture, in units.
};

/// Triangles whose corners follow one bone or several.
class MeshAttachment : public Attachment {
 public:
  struct Influence {
    int bone;          ///< -1 for the slot's.
    Vector2 position;  ///< In that bone's space.
    float weight;
  };

  struct Corner {
    Vector2 uv;  ///< In the untrimmed picture.
    std::vector<Influence> influences;
  };

  struct Shape {
    std::vector<Corner> corners;
    std::vector<int> triangles;
  };

  std::shared_ptr<Attachment> Clone(bool linksMeshes = true) const override;
  void AddTriangles(std::span<const glm::mat3> bones, int slotBone, SkeletonGeometry& geometry) const override;

  static void Describe(Class<MeshAttachment>& c);

  /// Never null. Linked meshes have the same one.
  std::shared_ptr<Shape> shape = std::make_shared<Shape>();
};

}  // namespace kiln
