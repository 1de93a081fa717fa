/*
 * Splits a triangle mesh by a plane into two meshes and closes each with a cap over the section.
 * PreVertex copies the mesh and deals its vertices into one list per side; CalcMesh then builds
 * one side, keeping whole triangles, splitting those that cross and fanning a cap over the cut
 * points that SortEdge has put in order. The fan suits a convex section. The working data lives in
 * members, so a cutter handles one cut at a time.
 */
#include "effects/meshes/mesh_cutter.h"

#include "kiln/system/log.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr float kFloatTolerance = 1e-6f;
constexpr float kZeroDirection = 1e-5f;
constexpr float kLargest = 3.4028235e38f;

// The same key for both directions of an edge: 3 to 7 and 7 to 3 both put 7 in the upper half and
// 3 in the lower. Triangles that share an edge thus share its cut point.
uint64_t EdgeKey(int a, int b) {
  const auto low = static_cast<uint32_t>(std::min(a, b));
  const auto high = static_cast<uint32_t>(std::max(a, b));
  return uint64_t{high} << 32 | low;
}

/// The engine's vector equality: a squared difference below 1e-10.
bool IsZero(const Vector3& v) { return glm::dot(v, v) < 1e-10f; }

}  // namespace

// Gives two perpendicular unit axes within the plane. The first cross product vanishes when the
// normal runs along the up vector, hence the second choice. SortEdge and CalcUvsFromSideVertex
// both take their axes from here.
void PMMeshCutter::SectionBasis(const Vector3& normal, Vector3& u, Vector3& v) {
  u = glm::cross(kUpVector, normal);
  if (IsZero(u)) u = glm::cross(normal, kForwardVector);
  v = glm::cross(normal, u);
  u = glm::normalize(u);
  v = glm::normalize(v);
}

// The plane must be in the mesh's own space with a unit normal, since CalcCutPoint treats plane
// values as distances. One PreVertex serves both sides, because CalcMesh adds vertices only to the
// list of its own side.
void PMMeshCutter::CutMesh(const Mesh& mesh, const Plane& localPlane, std::shared_ptr<Mesh>& mesh1,
                           std::shared_ptr<Mesh>& mesh2, const Vector2& uvOffset, const Vector2& uvSize, bool isQuad,
                           bool isCenter) {
  mLocalPlane = localPlane;
  PreVertex(mesh);
  mesh1 = CalcMesh(0, uvOffset, uvSize, isQuad, isCenter);
  mesh2 = CalcMesh(1, uvOffset, uvSize, isQuad, isCenter);
}

void PMMeshCutter::PreVertex(const Mesh& mesh) {
  mVerties = mesh.Positions();
  mUvs = mesh.Uvs();
  // Vertices without a texture coordinate get (0, 0), so that mUvs can be indexed like mVerties.
  mUvs.resize(mVerties.size(), Vector2(0));
  mTriangles = mesh.Triangles();
  mVertiesMappings.clear();
  mVertiesMappings.reserve(mVerties.size());
  for (auto& list : mSideVertexInfo) list.clear();
  for (size_t i = 0; i < mVerties.size(); ++i) {
    // A vertex exactly on the plane goes to side 0. With normal (0, 1, 0) and distance -2, a
    // height of 3 gives 1 and side 1, while a height of 2 gives 0 and side 0.
    const int side = glm::dot(mLocalPlane.normal, mVerties[i]) + mLocalPlane.distance > 0 ? 1 : 0;
    std::vector<VertexInfo>& list = mSideVertexInfo[side];
    list.push_back({mVerties[i], mUvs[i]});
    // The index counts within the side's list: vertices on sides 0, 1, 0 get the indices 0, 0, 1.
    mVertiesMappings.push_back({side, static_cast<int>(list.size()) - 1});
  }
}

PMMeshCutter::VertexInfo PMMeshCutter::CalcCutPoint(int vIndex1, int vIndex2) const {
  const Vector3& p1 = mVerties[static_cast<size_t>(vIndex1)];
  const Vector3& p2 = mVerties[static_cast<size_t>(vIndex2)];
  const Vector2& uv1 = mUvs[static_cast<size_t>(vIndex1)];
  const Vector2& uv2 = mUvs[static_cast<size_t>(vIndex2)];
  const float length = glm::length(p2 - p1);
  if (length > 0) {
    const Vector3 direction = (p2 - p1) / length;
    const float facing = glm::dot(mLocalPlane.normal, direction);
    if (std::abs(facing) > kFloatTolerance) {
      // Distance from p1 along the edge to the plane. For heights 0 and 4 and a plane at height 1,
      // e is 1 and t is 0.25, so position and texture coordinate both move a quarter of the way to
      // p2.
      const float e = (-glm::dot(mLocalPlane.normal, p1) - mLocalPlane.distance) / facing;
      if (e > 0) {
        const float t = std::clamp(e / length, 0.0f, 1.0f);
        return {p1 + (p2 - p1) * t, uv1 + (uv2 - uv1) * t};
      }
    }
  }
  // The corner on this side lies on the plane (side 0 holds the plane), which makes it the cut point. Anything else
  // is a ray that should have met the plane.
  if (glm::dot(mLocalPlane.normal, p1) + mLocalPlane.distance != 0) LogError("Must hit!");
  return {p1, uv1};
}

// The first index must be the corner on this side, as CalcCutPoint starts from it. A new cut point
// is stored once in the side's list and once in mSection; a second triangle on the same edge gets
// the stored index back.
int PMMeshCutter::QueryCutEdge(int side, int index1, int index2) {
  const auto [found, isNew] = mCutEdges.try_emplace(EdgeKey(index1, index2), 0);
  if (!isNew) return found->second;
  std::vector<VertexInfo>& list = mSideVertexInfo[side];
  const int index = static_cast<int>(list.size());
  list.push_back(CalcCutPoint(index1, index2));
  found->second = index;
  mSection.push_back({Vector2(0), index, 0});
  return index;
}

std::shared_ptr<Mesh> PMMeshCutter::CalcMesh(int side, const Vector2& uvOffset, const Vector2& uvSize, bool isQuad,
                                             bool isCenter) {
  // Cut points are indices into one side's list, so nothing found for the other side may be
  // reused.
  mCutEdges.clear();
  mSection.clear();
  mSideTriangles.clear();
  const auto idx = [&](int v) { return mVertiesMappings[static_cast<size_t>(v)].Index; };
  const auto emit = [&](int a, int b, int c) { mSideTriangles.insert(mSideTriangles.end(), {a, b, c}); };
  for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
    const int t[3] = {mTriangles[i], mTriangles[i + 1], mTriangles[i + 2]};
    int in[3], out[3], inCorner[3], outCorner[3];
    int ins = 0, outs = 0;
    for (int k = 0; k < 3; ++k) {
      if (mVertiesMappings[static_cast<size_t>(t[k])].Side == side) {
        inCorner[ins] = k;
        in[ins++] = t[k];
      } else {
        outCorner[outs] = k;
        out[outs++] = t[k];
      }
    }
    // A triangle with no corner on this side matches none of the branches and is left to the other
    // side.
    if (ins == 3) {
      emit(idx(t[0]), idx(t[1]), idx(t[2]));
    } else if (ins == 1) {
      const int a = idx(in[0]);
      const int A = QueryCutEdge(side, in[0], out[0]);
      const int B = QueryCutEdge(side, in[0], out[1]);
      // The three cases keep the source triangle's winding. With the inside corner at 1, A lies
      // towards corner 0 and B towards corner 2, so the order is A, a, B.
      if (inCorner[0] == 0) emit(a, A, B);
      if (inCorner[0] == 1) emit(A, a, B);
      if (inCorner[0] == 2) emit(B, a, A);
    } else if (ins == 2) {
      const int a = idx(in[0]), b = idx(in[1]);
      const int A = QueryCutEdge(side, in[0], out[0]);
      const int B = QueryCutEdge(side, in[1], out[0]);
      // The two inside corners and two cut points form a quad, split into two triangles that keep
      // the winding. With corner 2 cut off, the outline a, b, B, A becomes a, b, B and a, B, A.
      if (outCorner[0] == 0) {
        emit(A, a, b);
        emit(A, b, B);
      } else if (outCorner[0] == 1) {
        emit(a, A, b);
        emit(b, A, B);
      } else {
        emit(a, b, B);
        emit(a, B, A);
      }
    }
  }

  std::vector<VertexInfo>& list = mSideVertexInfo[side];
  if (mSection.size() >= 3) {
    SortEdge(side);
    const int start = static_cast<int>(list.size());
    // The cap gets its own copies of the cut points, as its texture coordinates differ from those
    // of the outer surface. They follow the order left by SortEdge: with 20 vertices and 6 cut
    // points, the cap takes 20 to 25 and the fan has 4 triangles.
    for (const ConvexHullPoint& point : mSection) list.push_back(list[static_cast<size_t>(point.SideVertexIndex)]);
    CalcUvsFromSideVertex(side, start, uvOffset, uvSize, isQuad, isCenter);
    const Vector3& n = mLocalPlane.normal;
    const int count = static_cast<int>(mSection.size());
    for (int k = 1; k <= count - 2; ++k) {
      const int b = start + k, e = start + k + 1;
      const Vector3& origin = list[static_cast<size_t>(start)].Pos;
      const Vector3 f = glm::cross(list[static_cast<size_t>(b)].Pos - origin,
                                   list[static_cast<size_t>(e)].Pos - list[static_cast<size_t>(b)].Pos);
      const float facing = glm::dot(f, n);
      // Turns the cap outwards: the cross product of its edges points along the plane normal on
      // side 0 and against it on side 1.
      const bool ebFirst = side == 1 ? facing > 0 : !(facing > 0);
      if (ebFirst) {
        emit(start, e, b);
      } else {
        emit(start, b, e);
      }
    }
  }

  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  positions.reserve(list.size());
  uvs.reserve(list.size());
  for (const VertexInfo& vertex : list) {
    positions.push_back(vertex.Pos);
    uvs.push_back(vertex.Uv);
  }
  // A side without vertices still yields a mesh, an empty one, so the caller never gets null.
  auto result = std::make_shared<Mesh>();
  result->SetPositions(std::move(positions));
  result->SetUvs(std::move(uvs));
  result->SetTriangles(mSideTriangles);
  return result;
}

void PMMeshCutter::SortEdge(int side) {
  Vector3 u, v;
  SectionBasis(mLocalPlane.normal, u, v);
  const std::vector<VertexInfo>& list = mSideVertexInfo[side];
  Vector2 center(0);
  for (ConvexHullPoint& point : mSection) {
    const Vector3& p = list[static_cast<size_t>(point.SideVertexIndex)].Pos;
    point.SectionPos = {glm::dot(u, p), glm::dot(v, p)};
    center += point.SectionPos;
  }
  // The caller has checked for at least three points, so this does not divide by zero.
  center /= static_cast<float>(mSection.size());
  for (ConvexHullPoint& point : mSection) {
    const Vector2 offset = point.SectionPos - center;
    const float length = glm::length(offset);
    const Vector2 dir = length > kZeroDirection ? offset / length : Vector2(0);
    // Orders directions around the centre without computing an angle. Right gives -3, down -2,
    // left -1 and up 0, rising towards 1 on the way back to the right. A point at the centre has
    // no direction and gets -2.
    point.Dot = dir.y > 0 ? dir.x : -2 - dir.x;
  }
  std::sort(mSection.begin(), mSection.end(),
            [](const ConvexHullPoint& a, const ConvexHullPoint& b) { return a.Dot < b.Dot; });
}

void PMMeshCutter::CalcUvsFromSideVertex(int side, int startIndex, const Vector2& uvOffset, const Vector2& uvSize,
                                         bool isQuad, bool isCenter) {
  Vector3 u, v;
  SectionBasis(mLocalPlane.normal, u, v);
  std::vector<VertexInfo>& list = mSideVertexInfo[side];
  Vector2 min(kLargest), max(-kLargest);
  // Treats everything from startIndex to the end of the list as cap, so it has to run before any
  // other vertex is added.
  for (size_t i = static_cast<size_t>(startIndex); i < list.size(); ++i) {
    VertexInfo& vertex = list[i];
    vertex.Uv = {glm::dot(u, vertex.Pos), glm::dot(v, vertex.Pos)};
    min = glm::min(min, vertex.Uv);
    max = glm::max(max, vertex.Uv);
  }
  // Widens the shorter axis to a square so that the picture is not stretched: a section of 4 by 2
  // is padded by 1 at both ends of its second axis.
  if (isQuad) {
    const Vector2 size = max - min;
    const float m = std::max(size.x, size.y);
    const Vector2 pad{(m - size.x) / 2, (m - size.y) / 2};
    min -= pad;
    max += pad;
  }
  // Makes the range symmetric about the mesh's origin instead of the section's middle: -1 to 3
  // becomes -3 to 3, and a point at 0 lands on the fraction 0.5.
  if (isCenter) {
    const float hx = std::max(std::abs(max.x), std::abs(min.x));
    const float hy = std::max(std::abs(max.y), std::abs(min.y));
    max = {hx, hy};
    min = {-hx, -hy};
  }
  // A section without extent along an axis (all its points on one line) takes the middle of the range there.
  const Vector2 extent = max - min;
  for (size_t i = static_cast<size_t>(startIndex); i < list.size(); ++i) {
    Vector2& uv = list[i].Uv;
    const Vector2 fraction{extent.x > 0 ? (uv.x - min.x) / extent.x : 0.5f,
                           extent.y > 0 ? (uv.y - min.y) / extent.y : 0.5f};
    // Places the fraction inside the chosen part of the texture: offset 0.5 and size 0.5 turn a
    // fraction of 0.5 into 0.75.
    uv = uvOffset + uvSize * fraction;
  }
}

}  // namespace plumwick
