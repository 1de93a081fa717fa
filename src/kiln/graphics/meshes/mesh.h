#pragma once

#include <span>

#include "kiln/assets/asset.h"
#include "kiln/graphics/gl/gpu_object.h"
#include "kiln/math/math.h"

namespace kiln {

/// The bones, up to four, that move one vertex of a skinned mesh.
struct BoneWeights {
  Vector4 bones;  ///< Indices, counted from 0.
  Vector4 weights;
};

/// Triangles, clockwise as seen from the front, in one or more parts that each take a material. It is sent to the
/// graphics side when it is drawn after a change.
///
/// A list of normals, coordinates, colours or extras counts only while it has one entry for each position. Indices
/// always lie inside the positions: a setter that would break that throws, and changes nothing.
class Mesh : public Asset {
 public:
  /// A shared "Quad", "Cube" or "Sphere", one unit across. Throws for any other name.
  static std::shared_ptr<Mesh> Primitive(std::string_view shape);

  std::shared_ptr<Mesh> Clone() const;

  /// Empties every list. Call it before filling a mesh with fewer vertices.
  void Clear();

  int VertexCount() const { return static_cast<int>(content_.positions.size()); }
  const std::vector<Vector3>& Positions() const { return content_.positions; }
  const std::vector<Vector3>& Normals() const { return content_.normals; }
  const std::vector<Vector2>& Uvs() const { return content_.uvs; }
  const std::vector<Color>& Colors() const { return content_.colors; }
  void SetPositions(std::vector<Vector3> positions);

  /// The same, into the storage that it has: for a mesh that moves each frame, which then allocates nothing.
  void CopyPositions(std::span<const Vector3> positions);
  void CopyNormals(std::span<const Vector3> normals);
  void SetNormals(std::vector<Vector3> normals);
  void SetUvs(std::vector<Vector2> uvs);
  void SetColors(std::vector<Color> colors);

  /// Four more numbers for each vertex, which mean what the shader makes of `aExtra`.
  const std::vector<Vector4>& Extras() const { return content_.extras; }
  void SetExtras(std::vector<Vector4> extras);

  /// The indices of all parts, three a triangle. Setting them leaves one part.
  const std::vector<int>& Triangles() const { return content_.indices; }
  void SetTriangles(std::vector<int> indices);

  int PartCount() const { return static_cast<int>(content_.partEnds.size()); }

  /// Empty for a part that it does not have.
  std::span<const int> PartTriangles(int part) const;

  /// Replaces a part, or with `part` equal to PartCount adds one.
  void SetPartTriangles(int part, const std::vector<int>& indices);

  /// Always that of the present positions.
  const Bounds& GetBounds() const;

  /// Gives each vertex the mean normal of the triangles that use it.
  void RecalculateNormals();

  /// Changes whenever its content does.
  uint32_t Version() const { return version_; }

  /// For the graphics module: binds its vertices and indices, up to date.
  void Bind() const;

  static void Describe(Class<Mesh>& c);

  // For a SkinnedMeshRenderer. A bind pose takes the mesh's space to that of its bone at rest.
  std::vector<BoneWeights> boneWeights;
  std::vector<Matrix4> bindPoses;

 private:
  struct Content {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<Vector4> extras;
    std::vector<int> indices;
    std::vector<size_t> partEnds;
  };

  void CheckTriangles(const std::vector<int>& indices) const;
  void Upload() const;

  /// Replaces a channel other than the positions, so the bounds still hold.
  template <class T>
  void ReplaceChannel(std::vector<T>& channel, std::vector<T> values) {
    channel = std::move(values);
    ++version_;
  }

  Content content_;
  uint32_t version_ = 1;
  mutable std::optional<Bounds> bounds_;
  mutable uint32_t sentVersion_ = 0;
  mutable gl::GpuObject layout_;
  mutable gl::GpuObject vertexBuffer_;
  mutable gl::GpuObject indexBuffer_;
};

}  // namespace kiln
