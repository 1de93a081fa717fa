#pragma once

#include <span>

#include "kiln/graphics/materials/material.h"
#include "kiln/graphics/meshes/mesh.h"

namespace kiln {

/// A corner of a triangle that is made anew for each drawing.
struct Vertex {
  Vector3 position;
  Vector2 uv;
  Color32 color{255, 255, 255, 255};
};

/// What some triangles are drawn with. The material and the texture must live until they have been drawn.
struct DrawStyle {
  const Material* material = nullptr;  ///< Null for Material::ForSprites.
  const Texture* texture = nullptr;    ///< In place of the material's main texture.
  Color tint = Color::White();         ///< Multiplies the vertex colours.

  std::optional<PixelRect> clip;        ///< In the target's pixels.
  std::optional<StencilState> stencil;  ///< In place of the shader's. Each camera and the overlay start with zeros.
  bool writesColor = true;

  bool operator==(const DrawStyle&) const = default;
};

/// Where in a queue something goes: by layer, then order, then render queue, then from far to near. Things that tie
/// are drawn in the order in which they were added.
struct DrawOrder {
  int layer = 0;  ///< From SortingLayers::Rank.
  int order = 0;
  float distance = 0;  ///< From Camera::DistanceTo.

  /// In place of the material's, for things that must stay in sequence whatever their materials.
  std::optional<int> queue;
};

/// What one camera, or the overlay, is about to draw.
class DrawQueue {
 public:
  static constexpr int kAllParts = -1;

  /// One draw call for each pass, from the mesh's own buffers. The mesh must live until it has been drawn.
  void Add(const DrawOrder& order, const DrawStyle& style, const Mesh& mesh, const Matrix4& localToWorld,
           int part = kAllParts);

  /// A quad in world space, clockwise. Quads that follow each other in one style make one draw call.
  void AddQuad(const DrawOrder& order, const DrawStyle& style, std::span<const Vertex, 4> corners);

  bool IsEmpty() const { return entries_.empty(); }

  // For the graphics module.
  void Clear();
  void Sort();
  void DrawOpaque();
  void DrawTransparent();

 private:
  struct Entry {
    bool isTransparent;
    bool isMesh;
    int layer;
    int order;
    int queue;
    float distance;
    uint32_t style;
    uint32_t place;     ///< In `meshes_`, or of the first corner in `corners_`.
    uint32_t sequence;  ///< Its place in the order of adding.
  };

  struct PlacedMesh {
    const Mesh* mesh;
    Matrix4 localToWorld;
    int part;
  };

  void AddEntry(const DrawOrder& order, const DrawStyle& style, bool isMesh, size_t place);
  void Draw(bool transparent);
  void DrawBatch(const DrawStyle& style);

  std::vector<Entry> entries_;
  std::vector<DrawStyle> styles_;
  std::vector<PlacedMesh> meshes_;
  std::vector<Vertex> corners_;
  std::vector<Vertex> batch_;
};

}  // namespace kiln
