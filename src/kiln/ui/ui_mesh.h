#pragma once

#include <memory>
#include <vector>

#include "kiln/math/math.h"

namespace kiln {

class Material;
class Texture;

struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Color color = Color::White();

  /// Whether the graphic's colour multiplies this one's, or only its alpha does, as for a colour that text names.
  bool isTinted = true;
};

/// A graphic's triangles, in the space of its rectangle. They are drawn in their order, whichever way they face, and
/// their colours are multiplied by the graphic's.
struct UiMesh {
  /// The triangles from `firstIndex` up to the next section's.
  struct Section {
    size_t firstIndex;
    std::shared_ptr<Texture> texture;    ///< None is white.
    std::shared_ptr<Material> material;  ///< None is the graphic's.
  };

  /// What is added from now on is drawn with these.
  void Use(std::shared_ptr<Texture> texture, std::shared_ptr<Material> material = nullptr);

  /// Gives its index.
  uint32_t AddVertex(const UiVertex& vertex);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void AddQuad(const Rect& area, const Rect& uv = {0, 0, 1, 1}, const Color& color = Color::White());
  void Clear();

  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Section> sections;
};

}  // namespace kiln
