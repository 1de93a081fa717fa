/*
 * Gathers vertices and triangles, and splits the triangles into runs that share a texture and a
 * material. Use begins a run at the current end of the index list, and AddQuad builds on AddVertex
 * and AddTriangle.
 */
#include "kiln/ui/ui_mesh.h"

#include "kiln/system/error.h"

namespace kiln {

void UiMesh::Use(std::shared_ptr<Texture> texture, std::shared_ptr<Material> material) {
  if (!sections.empty()) {
    Section& last = sections.back();
    if (last.texture == texture && last.material == material) return;
    // The last section has no triangles yet, so it takes the new texture and material; pushing
    // another would leave an empty section behind.
    if (last.firstIndex == indices.size()) {
      last.texture = std::move(texture);
      last.material = std::move(material);
      return;
    }
  }
  sections.push_back({indices.size(), std::move(texture), std::move(material)});
}

uint32_t UiMesh::AddVertex(const UiVertex& vertex) {
  vertices.push_back(vertex);
  return static_cast<uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  const size_t count = vertices.size();
  if (a >= count || b >= count || c >= count) throw Error("a triangle of a UI mesh names a vertex that it lacks");
  indices.insert(indices.end(), {a, b, c});
}

void UiMesh::AddQuad(const Rect& area, const Rect& uv, const Color& color) {
  const uint32_t first = AddVertex({area.Min(), uv.Min(), color});
  AddVertex({{area.x, area.y + area.height}, {uv.x, uv.y + uv.height}, color});
  AddVertex({area.Max(), uv.Max(), color});
  AddVertex({{area.x + area.width, area.y}, {uv.x + uv.width, uv.y}, color});
  // With 4 vertices already there, the triangles are 4, 5, 6 and 6, 7, 4, which share the diagonal
  // from Min to Max.
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first + 2, first + 3, first);
}

void UiMesh::Clear() {
  vertices.clear();
  indices.clear();
  sections.clear();
}

}  // namespace kiln
