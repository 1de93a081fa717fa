/*
 * Builds the primitive shapes, edits mesh data on the CPU and sends it to the GPU when it is
 * needed. The editing methods validate their input and raise version_, and Bind compares that with
 * sentVersion_ to decide whether Upload must run first. Changing the positions also drops the
 * cached bounds, which GetBounds works out again. Triangles lie in one index list that partEnds
 * divides into parts. A vertex channel is sent if it has as many items as there are positions;
 * otherwise Bind supplies a constant.
 */
#include "kiln/graphics/meshes/mesh.h"

#include <cmath>

#include "kiln/graphics/gl/device.h"
#include "kiln/graphics/gl/program.h"
#include "kiln/system/error.h"

namespace kiln {
namespace {

// The sphere grid has 25 by 17 vertices, 425 in all, and 720 triangles once the degenerate ones at
// the poles are left out.
constexpr int kSphereSegments = 24;
constexpr int kSphereRings = 16;

/// Turns each triangle so that it is clockwise as seen from the side its corners' normals point to.
void FaceOutwards(std::vector<int>& indices, const std::vector<Vector3>& positions,
                  const std::vector<Vector3>& normals) {
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector3& a = positions[indices[i]];
    // With this order of corners the cross product points towards the viewer who sees them
    // clockwise. A negative dot product with the first corner's normal means the triangle faces
    // inwards, and swapping two corners reverses it.
    const Vector3 facing = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
    if (glm::dot(facing, normals[indices[i]]) < 0) std::swap(indices[i + 1], indices[i + 2]);
  }
}

std::shared_ptr<Mesh> MakeQuad() {
  auto mesh = std::make_shared<Mesh>();
  // The corners run clockwise from the lower left: the edges (0, 1, 0) and (1, 1, 0) of the first
  // triangle have the cross product (0, 0, -1).
  mesh->SetPositions({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetNormals(std::vector<Vector3>(4, -kForwardVector));
  mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// Each face gets four vertices of its own, 24 in all, because corners shared between faces would
// need different normals and texture coordinates.
std::shared_ptr<Mesh> MakeCube() {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<int> indices;
  for (const Vector3& outwards :
       {-kForwardVector, kForwardVector, kRightVector, -kRightVector, kUpVector, -kUpVector}) {
    // On the top and bottom faces the up vector would be parallel to the normal and the cross
    // product below would be zero, so forward stands in for it.
    const Vector3 up = std::abs(outwards.y) > 0.5f ? kForwardVector : kUpVector;
    const Vector3 right = glm::cross(up, -outwards);
    const int first = static_cast<int>(positions.size());
    const Vector2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const Vector2& corner : corners) {
      // The corners are at -1 or 1 and are halved, which gives a cube of side 1 around the origin.
      // The same corner (-1, 1) becomes the texture coordinate (0, 1).
      positions.push_back((outwards + right * corner.x + up * corner.y) * 0.5f);
      normals.push_back(outwards);
      uvs.push_back((corner + 1.0f) / 2.0f);
    }
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(first + corner);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetUvs(std::move(uvs));
  mesh->SetTriangles(std::move(indices));
  return mesh;
}

std::shared_ptr<Mesh> MakeSphere() {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  // Both loops include their end. The last column repeats the positions of the first, but with u =
  // 1 instead of 0, so the texture does not run backwards across the seam.
  for (int ring = 0; ring <= kSphereRings; ++ring) {
    const float v = static_cast<float>(ring) / kSphereRings;
    // v runs from the bottom pole at -90 degrees to the top one at 90.
    const float latitude = (v - 0.5f) * kPi;
    for (int segment = 0; segment <= kSphereSegments; ++segment) {
      const float u = static_cast<float>(segment) / kSphereSegments;
      const float longitude = u * 2 * kPi;
      const Vector3 normal{std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                           std::cos(latitude) * std::sin(longitude)};
      // The normal has length 1, so the sphere has a radius of 0.5 and fits the unit cube.
      positions.push_back(normal * 0.5f);
      normals.push_back(normal);
      uvs.push_back({u, v});
    }
  }
  std::vector<int> indices;
  const int row = kSphereSegments + 1;
  for (int ring = 0; ring < kSphereRings; ++ring) {
    for (int segment = 0; segment < kSphereSegments; ++segment) {
      // a and d are neighbours on this ring, b and c the ones above them. Ring 1, segment 0 gives
      // a = 25, b = 50, c = 51, d = 26.
      const int a = ring * row + segment, b = a + row, c = b + 1, d = a + 1;
      // On the first ring a and d are both the bottom pole, and on the last b and c are both the
      // top one. The triangle with two such corners has no area and is skipped.
      if (ring > 0) indices.insert(indices.end(), {a, b, d});
      if (ring < kSphereRings - 1) indices.insert(indices.end(), {d, b, c});
    }
  }
  FaceOutwards(indices, positions, normals);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetUvs(std::move(uvs));
  mesh->SetTriangles(std::move(indices));
  return mesh;
}

struct Primitives {
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> shapes;
};

// Appends one channel to the bound vertex buffer and advances offset past it. A list of another
// length is left out and takes no room, and its attribute stays disabled so that Bind's constant
// applies.
template <class T>
void UploadList(GLuint attribute, int width, const std::vector<T>& list, size_t count, size_t& offset) {
  if (list.size() != count) return;
  glEnableVertexAttribArray(attribute);
  // GL records the buffer bound to GL_ARRAY_BUFFER at this call, so that must already be the
  // mesh's own. The pointer argument is a byte offset into it, and a stride of 0 means tightly
  // packed.
  glVertexAttribPointer(attribute, width, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(sizeof(T) * count),
                  list.data());
  offset += sizeof(T) * count;
}

}  // namespace

// A shape is built on first request and then shared, so editing the result changes it for all who
// hold it; Clone gives a separate copy. Names are matched with their case.
std::shared_ptr<Mesh> Mesh::Primitive(std::string_view shape) {
  static constexpr std::pair<std::string_view, std::shared_ptr<Mesh> (*)()> kMakers[] = {
      {"Quad", &MakeQuad}, {"Cube", &MakeCube}, {"Sphere", &MakeSphere}};
  auto& shapes = Service<Primitives>().shapes;
  const auto made = shapes.find(shape);
  if (made != shapes.end()) return made->second;
  for (const auto& [name, make] : kMakers) {
    if (name != shape) continue;
    auto mesh = make();
    mesh->name = name;
    return shapes[std::string(name)] = mesh;
  }
  throw Error("there is no primitive mesh \"{}\" (Quad, Cube or Sphere)", shape);
}

// The GPU objects are not copied: the new mesh makes its own when it is first bound. The bounds
// are worked out afresh as well.
std::shared_ptr<Mesh> Mesh::Clone() const {
  auto copy = std::make_shared<Mesh>();
  copy->name = name;
  copy->content_ = content_;
  copy->boneWeights = boneWeights;
  copy->bindPoses = bindPoses;
  return copy;
}

// The bone weights and bind poses are kept, and so are the GPU buffers, which the next Bind
// refills.
void Mesh::Clear() {
  content_ = {};
  bounds_.reset();
  ++version_;
}

// Both checks come before any change, so a throw leaves the mesh as it was. Triangles that use
// index 3 need at least four positions; fewer would make the GPU read past the vertices.
void Mesh::SetPositions(std::vector<Vector3> positions) {
  for (const int index : content_.indices) {
    if (index >= static_cast<int>(positions.size())) {
      throw Error("the mesh \"{}\" has triangles with {} corners; Clear it before giving it {} positions", name,
                  content_.positions.size(), positions.size());
    }
  }
  // A point at infinity or not a number would spoil the bounds, the culling and every pixel of the mesh.
  for (size_t i = 0; i < positions.size(); ++i) {
    if (!std::isfinite(positions[i].x) || !std::isfinite(positions[i].y) || !std::isfinite(positions[i].z)) {
      // The item number in the message counts from 1.
      throw Error("the mesh \"{}\": vertices item {} is ({}, {}, {}), which is not a finite point", name, i + 1,
                  positions[i].x, positions[i].y, positions[i].z);
    }
  }
  content_.positions = std::move(positions);
  bounds_.reset();
  ++version_;
}

// With an unchanged count the existing triangles remain valid and the storage is reused, which
// avoids an allocation for a mesh that moves each frame. Another count takes the checked path
// through SetPositions.
void Mesh::CopyPositions(std::span<const Vector3> positions) {
  if (positions.size() != content_.positions.size()) {
    SetPositions({positions.begin(), positions.end()});
    return;
  }
  std::copy(positions.begin(), positions.end(), content_.positions.begin());
  bounds_.reset();
  ++version_;
}

void Mesh::CopyNormals(std::span<const Vector3> normals) {
  content_.normals.assign(normals.begin(), normals.end());
  ++version_;
}

// The length is not tied to the positions at this point, so channels can be set in any order;
// Upload later leaves out those that do not match.
void Mesh::SetNormals(std::vector<Vector3> normals) { ReplaceChannel(content_.normals, std::move(normals)); }

void Mesh::SetUvs(std::vector<Vector2> uvs) { ReplaceChannel(content_.uvs, std::move(uvs)); }

void Mesh::SetColors(std::vector<Color> colors) { ReplaceChannel(content_.colors, std::move(colors)); }

void Mesh::SetExtras(std::vector<Vector4> extras) { ReplaceChannel(content_.extras, std::move(extras)); }

// Requires the positions to be set first, since indices are checked against the current vertex
// count. An empty list passes.
void Mesh::CheckTriangles(const std::vector<int>& indices) const {
  if (indices.size() % 3 != 0) throw Error("{} indices do not make whole triangles", indices.size());
  for (const int index : indices) {
    if (index < 0 || index >= VertexCount()) {
      throw Error("the index {} lies outside the {} vertices of the mesh \"{}\"", index, VertexCount(), name);
    }
  }
}

void Mesh::SetTriangles(std::vector<int> indices) {
  CheckTriangles(indices);
  // The size is read before the list is moved away. All the triangles become a single part,
  // replacing any earlier division.
  content_.partEnds = {indices.size()};
  content_.indices = std::move(indices);
  ++version_;
}

// partEnds holds where each part stops: with ends {6, 9}, part 1 is the indices 6 to 8. The span
// views the mesh's own list, so it must not be kept across a change of triangles.
std::span<const int> Mesh::PartTriangles(int part) const {
  if (part < 0 || part >= PartCount()) return {};
  const size_t begin = part == 0 ? 0 : content_.partEnds[part - 1];
  return std::span(content_.indices).subspan(begin, content_.partEnds[part] - begin);
}

// Replaces one part and leaves the others' triangles alone. The number just past the last part
// adds a new one, so parts must be created in order without gaps.
void Mesh::SetPartTriangles(int part, const std::vector<int>& indices) {
  if (part < 0 || part > PartCount()) throw Error("the mesh \"{}\" has no part {}", name, part);
  CheckTriangles(indices);
  if (part == PartCount()) {
    content_.indices.insert(content_.indices.end(), indices.begin(), indices.end());
    content_.partEnds.push_back(content_.indices.size());
  } else {
    const size_t begin = part == 0 ? 0 : content_.partEnds[part - 1];
    const size_t end = content_.partEnds[part];
    content_.indices.erase(content_.indices.begin() + begin, content_.indices.begin() + end);
    content_.indices.insert(content_.indices.begin() + begin, indices.begin(), indices.end());
    // Signed, as a part may shrink. Replacing 6 indices by 3 in part 0 of ends {6, 9} gives a
    // growth of -3 and the ends {3, 6}.
    const ptrdiff_t growth = static_cast<ptrdiff_t>(indices.size()) - static_cast<ptrdiff_t>(end - begin);
    for (size_t i = part; i < content_.partEnds.size(); ++i) content_.partEnds[i] += growth;
  }
  ++version_;
}

// Computed on the first call after the positions change and then kept. A mesh without positions
// gets default bounds.
const Bounds& Mesh::GetBounds() const {
  if (!bounds_) {
    if (content_.positions.empty()) {
      bounds_ = Bounds{};
    } else {
      Vector3 least = content_.positions[0], most = least;
      for (const Vector3& p : content_.positions) {
        least = glm::min(least, p);
        most = glm::max(most, p);
      }
      bounds_ = Bounds::Between(least, most);
    }
  }
  return *bounds_;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3>& normals = content_.normals;  // in place, so that a mesh that moves each frame allocates nothing
  normals.assign(content_.positions.size(), Vector3(0));
  const auto& p = content_.positions;
  const auto& indices = content_.indices;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // The product's length is twice the triangle's area, so larger triangles weigh more in the sum
    // at a shared vertex. Vertices that are duplicated at an edge are not joined, and the edge
    // stays hard.
    const Vector3 facing = glm::cross(p[indices[i + 1]] - p[indices[i]], p[indices[i + 2]] - p[indices[i]]);
    for (size_t corner = 0; corner < 3; ++corner) normals[indices[i + corner]] += facing;
  }
  for (Vector3& normal : normals) normal = Normalized(normal);
  ++version_;
}

// Needs a current GL context, and leaves the mesh's vertex array bound for the draw call. The
// constants are set on each call because another mesh may have changed them.
void Mesh::Bind() const {
  if (!layout_ || sentVersion_ != version_) Upload();
  glBindVertexArray(layout_.Name());
  // What a mesh lacks is the same for each of its vertices. This is no part of the layout's state.
  if (content_.colors.size() != content_.positions.size()) glVertexAttrib4f(gl::kColor, 1, 1, 1, 1);
  if (content_.normals.size() != content_.positions.size()) glVertexAttrib3f(gl::kNormal, 0, 0, -1);
  if (content_.uvs.size() != content_.positions.size()) glVertexAttrib2f(gl::kUv, 0, 0);
  if (content_.extras.size() != content_.positions.size()) glVertexAttrib4f(gl::kExtra, 0, 0, 0, 0);
}

void Mesh::Upload() const {
  if (!layout_) {
    GLuint names[2] = {};
    GLuint layout = 0;
    glGenVertexArrays(1, &layout);
    glGenBuffers(2, names);
    layout_ = gl::GpuObject(layout, gl::GpuKind::kVertexArray);
    vertexBuffer_ = gl::GpuObject(names[0], gl::GpuKind::kBuffer);
    indexBuffer_ = gl::GpuObject(names[1], gl::GpuKind::kBuffer);
  }
  const size_t count = content_.positions.size();
  glBindVertexArray(layout_.Name());
  // The vertex array remembers which attributes were enabled last time. Without this, a channel
  // that has since been removed would still be read from the buffer.
  for (GLuint attribute = 0; attribute < gl::kAttributeCount; ++attribute) glDisableVertexAttribArray(attribute);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.Name());
  // Makes room for all five channels, though absent ones leave the end unused. A cube's 24
  // vertices have positions at byte 0, normals at 288 and texture coordinates from 576 to 768.
  const size_t perVertex = sizeof(Vector3) * 2 + sizeof(Vector2) + sizeof(Color) + sizeof(Vector4);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(perVertex * count), nullptr, GL_STATIC_DRAW);
  size_t offset = 0;
  UploadList(gl::kPosition, 3, content_.positions, count, offset);
  UploadList(gl::kNormal, 3, content_.normals, count, offset);
  UploadList(gl::kUv, 2, content_.uvs, count, offset);
  UploadList(gl::kColor, 4, content_.colors, count, offset);
  UploadList(gl::kExtra, 4, content_.extras, count, offset);
  // This binding is stored in the vertex array, so it must happen while layout_ is bound; Bind
  // then brings the index buffer back with it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.Name());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(content_.indices.size() * sizeof(int)),
               content_.indices.data(), GL_STATIC_DRAW);
  // Marks this version as sent, so that Bind skips the upload until the next edit.
  sentVersion_ = version_;
  gl::CountMeshUpload();
}

void Mesh::Describe(Class<Mesh>& c) {
  c.Constructor<>()
      .Static("Primitive", [](std::string shape) { return Primitive(shape); })
      .Names({"shape"})
      .Method("Clone", &Mesh::Clone)
      .Method("Clear", &Mesh::Clear)
      .Property("vertexCount", &Mesh::VertexCount)
      .Property("vertices", &Mesh::Positions, &Mesh::SetPositions, kSaved | kScript)
      .Property("normals", &Mesh::Normals, &Mesh::SetNormals, kSaved | kScript)
      .Property("uv", &Mesh::Uvs, &Mesh::SetUvs, kSaved | kScript)
      .Property("colors", &Mesh::Colors, &Mesh::SetColors, kSaved | kScript)
      .Property("extras", &Mesh::Extras, &Mesh::SetExtras, kSaved | kScript)
      .Property("triangles", &Mesh::Triangles, &Mesh::SetTriangles, kSaved | kScript)
      .Property("subMeshCount", &Mesh::PartCount)
      .Method("GetTriangles",
              [](const Mesh& m, int part) {
                // Copied into a vector because the span would dangle once the mesh's triangles
                // change.
                const auto span = m.PartTriangles(part);
                return std::vector<int>(span.begin(), span.end());
              })
      .Names({"part"})
      .Method("SetTriangles", [](Mesh& m, std::vector<int> indices, int part) { m.SetPartTriangles(part, indices); })
      .Names({"indices", "part"})
      .Property("bounds", &Mesh::GetBounds)
      .Method("RecalculateNormals", &Mesh::RecalculateNormals);
}

KILN_CLASS(Mesh);

}  // namespace kiln
