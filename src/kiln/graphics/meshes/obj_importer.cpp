// Wavefront OBJ files become meshes: one part for each group of faces, with the handedness turned to Kiln's.

#include <tiny_obj_loader.h>

#include <sstream>
#include <unordered_map>

#include "kiln/graphics/meshes/mesh.h"
#include "kiln/system/error.h"

namespace kiln {
namespace {

/// Beyond this a file is more than a phone should draw as one mesh.
constexpr size_t kMostCorners = size_t{1} << 22;

/// OBJ materials are not used: a renderer's materials say how a mesh is drawn.
class NoMaterials : public tinyobj::MaterialReader {
 public:
  bool operator()(const std::string&, std::vector<tinyobj::material_t>*, std::map<std::string, int>*, std::string*,
                  std::string*) override {
    return true;
  }
};

// Corners become one vertex when all three indices agree; -1 marks a missing one. A cube with 8
// positions and a normal for each side thus gives 24 vertices.
struct CornerKey {
  int position, uv, normal;
  bool operator==(const CornerKey&) const = default;
};

// The shifted indices overlap when one is -1 or reaches 2^20. That costs collisions and nothing
// more, since the map still compares whole keys.
struct CornerHash {
  size_t operator()(const CornerKey& key) const {
    return std::hash<int64_t>()((int64_t{key.position} << 40) ^ (int64_t{key.uv} << 20) ^ key.normal);
  }
};

// `count` is in floats, three to an entry: with 12 floats index 3 passes (9 < 12) and index 4
// throws (12 >= 12), reported as 5 because OBJ files count from 1. An index of -1, for none,
// passes.
void CheckIndex(int index, size_t count, std::string_view what) {
  if (index < -1 || (index >= 0 && static_cast<size_t>(index) * 3 >= count)) {
    throw Error("a face refers to {} {}, which the file does not have", what, index + 1);
  }
}

std::shared_ptr<Asset> ImportObj(AssetFile& file) {
  tinyobj::attrib_t attributes;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warning, failure;
  std::istringstream stream(file.bytes);
  NoMaterials noMaterials;
  // The last two flags cut faces into triangles, on which the corner swap below relies, and keep
  // the loader from filling in white where vertex colours are missing.
  if (!tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &failure, &stream, &noMaterials, true, false)) {
    throw Error("this OBJ mesh is damaged: {}", failure);
  }

  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::unordered_map<CornerKey, int, CornerHash> corners;
  std::vector<std::vector<int>> parts;
  const bool hasColors = attributes.colors.size() == attributes.vertices.size();
  bool hasNormals = true, hasUvs = true;
  size_t cornerCount = 0;
  for (const tinyobj::shape_t& shape : shapes) {
    std::vector<int>& part = parts.emplace_back();
    for (const tinyobj::index_t& index : shape.mesh.indices) {
      // This bounds the number of vertices too, so the casts to int hold.
      if (++cornerCount > kMostCorners) throw Error("this OBJ mesh has more than {} corners", kMostCorners);
      CheckIndex(index.vertex_index, attributes.vertices.size(), "vertex");
      CheckIndex(index.normal_index, attributes.normals.size(), "normal");
      // Texture coordinates have two floats each, so their count is scaled to fit: 8 floats become
      // 12, which allows indices 0 to 3.
      CheckIndex(index.texcoord_index, attributes.texcoords.size() * 3 / 2, "texture coordinate");
      // CheckIndex lets -1 through, which would read outside the vertices below.
      if (index.vertex_index < 0) throw Error("a face has a corner without a vertex");
      const CornerKey key{index.vertex_index, index.texcoord_index, index.normal_index};
      // A new key takes the next vertex number, so each list must grow by one entry below, even
      // where the file gives no normal or coordinate.
      const auto [place, isNew] = corners.try_emplace(key, static_cast<int>(positions.size()));
      if (isNew) {
        const float* p = &attributes.vertices[3 * static_cast<size_t>(key.position)];
        // OBJ files face +z with anticlockwise fronts; Kiln's objects face -z with clockwise ones.
        positions.push_back({p[0], p[1], -p[2]});
        if (hasColors) {
          const float* c = &attributes.colors[3 * static_cast<size_t>(key.position)];
          colors.push_back({c[0], c[1], c[2], 1});
        }
        if (key.normal >= 0) {
          const float* n = &attributes.normals[3 * static_cast<size_t>(key.normal)];
          normals.push_back({n[0], n[1], -n[2]});
        } else {
          hasNormals = false;
          normals.emplace_back(0);
        }
        if (key.uv >= 0) {
          const float* t = &attributes.texcoords[2 * static_cast<size_t>(key.uv)];
          uvs.push_back({t[0], t[1]});
        } else {
          hasUvs = false;
          uvs.emplace_back(0);
        }
      }
      part.push_back(place->second);
    }
    // Negating z leaves the order anticlockwise in the front view, so 0, 1, 2 becomes 0, 2, 1
    // here.
    for (size_t i = 0; i + 2 < part.size(); i += 3) std::swap(part[i + 1], part[i + 2]);
  }
  if (positions.empty()) throw Error("this OBJ mesh has no faces");

  auto mesh = std::make_shared<Mesh>();
  // Positions go first, because the triangle setters check indices against them.
  mesh->SetPositions(std::move(positions));
  if (hasUvs) mesh->SetUvs(std::move(uvs));
  if (hasColors) mesh->SetColors(std::move(colors));
  // SetTriangles leaves one part, so each later `part` equals PartCount and adds one.
  for (size_t part = 0; part < parts.size(); ++part) {
    if (part == 0) {
      mesh->SetTriangles(std::move(parts[0]));
    } else {
      mesh->SetPartTriangles(static_cast<int>(part), parts[part]);
    }
  }
  // One corner without a normal is enough to drop the file's normals and work them all out from
  // the triangles, which must be set by now.
  if (hasNormals) {
    mesh->SetNormals(std::move(normals));
  } else {
    mesh->RecalculateNormals();
  }
  return mesh;
}

}  // namespace

KILN_IMPORTER(".obj", ImportObj);

}  // namespace kiln
