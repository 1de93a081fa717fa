#pragma once

#include <unordered_map>

#include "kiln/graphics/meshes/mesh.h"

namespace plumwick {

/// Splits a triangle mesh by a plane given in the mesh's own space. A point lies on side 1 when n.p + d > 0 and on
/// side 0 otherwise, so a point on the plane belongs to side 0. Triangles that the plane crosses are split at points
/// made once for each crossing edge, so the surface stays closed along the cut, and each piece is closed by a fan over
/// its section, with texture coordinates laid flat over it. The lists are kept from one cut to the next, so cutting
/// again allocates little.
class PMMeshCutter {
 public:
  struct VertexMapping {
    int Side = 0;
    int Index = 0;
  };

  struct VertexInfo {
    kiln::Vector3 Pos;
    kiln::Vector2 Uv;
  };

  struct ConvexHullPoint {
    kiln::Vector2 SectionPos{0};
    int SideVertexIndex = 0;
    float Dot = 0;
  };

  /// Two new meshes, side 0's and side 1's; the input is left as it is. A mesh without texture coordinates is cut as
  /// though they were all zero.
  void CutMesh(const kiln::Mesh& mesh, const kiln::Plane& localPlane, std::shared_ptr<kiln::Mesh>& mesh1,
               std::shared_ptr<kiln::Mesh>& mesh2, const kiln::Vector2& uvOffset = kiln::Vector2(0),
               const kiln::Vector2& uvSize = kiln::Vector2(1), bool isQuad = true, bool isCenter = true);

  /// The plane's basis, as the section is laid out in it.
  static void SectionBasis(const kiln::Vector3& normal, kiln::Vector3& u, kiln::Vector3& v);

 private:
  void PreVertex(const kiln::Mesh& mesh);
  std::shared_ptr<kiln::Mesh> CalcMesh(int side, const kiln::Vector2& uvOffset, const kiln::Vector2& uvSize,
                                       bool isQuad, bool isCenter);
  int QueryCutEdge(int side, int index1, int index2);
  VertexInfo CalcCutPoint(int vIndex1, int vIndex2) const;
  void SortEdge(int side);
  void CalcUvsFromSideVertex(int side, int startIndex, const kiln::Vector2& uvOffset, const kiln::Vector2& uvSize,
                             bool isQuad, bool isCenter);

  std::vector<VertexInfo> mSideVertexInfo[2];
  std::vector<VertexMapping> mVertiesMappings;
  std::vector<kiln::Vector3> mVerties;
  std::vector<kiln::Vector2> mUvs;
  std::vector<int> mTriangles;
  kiln::Plane mLocalPlane;

  // Of the side being built. Edges are looked up by their two input vertices, in either order.
  std::unordered_map<uint64_t, int> mCutEdges;
  std::vector<ConvexHullPoint> mSection;
  std::vector<int> mSideTriangles;
};

}  // namespace plumwick
