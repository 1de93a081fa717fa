/*
 * Splits meshes with planes, without scene objects, and checks the two results by geometry alone.
 * SignedVolume and Gap measure whether the pieces add up and are closed, and AllFinite looks for
 * broken positions and texture coordinates. The first result lies below the plane, where
 * dot(normal, p) + distance is negative, the second above it.
 */
#include "effects/meshes/mesh_cutter.h"

#include "kiln/system/random.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using plumwick::PMMeshCutter;

// Adds up the tetrahedra between the origin and each triangle. Their signs cancel outside the
// solid, so the sum is the volume of a closed mesh wherever the origin lies; the sign of the
// result follows the winding of the triangles.
double SignedVolume(const Mesh& mesh) {
  const auto& p = mesh.Positions();
  const auto& t = mesh.Triangles();
  double volume = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    volume += glm::dot(p[t[i]], glm::cross(p[t[i + 1]], p[t[i + 2]])) / 6.0;
  }
  return volume;
}

/// The sum of a mesh's area vectors, which is zero for a closed surface, whether or not its vertices are split and
/// however its outline is fanned.
float Gap(const Mesh& mesh) {
  const auto& p = mesh.Positions();
  const auto& t = mesh.Triangles();
  Vector3 sum(0);
  // Each cross product is twice the triangle's area vector, which makes no difference to a
  // comparison with zero.
  for (size_t i = 0; i + 2 < t.size(); i += 3) sum += glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
  return glm::length(sum);
}

bool AllFinite(const Mesh& mesh) {
  for (const Vector3& p : mesh.Positions()) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  for (const Vector2& uv : mesh.Uvs()) {
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return false;
  }
  return true;
}

class MeshCutter : public test::EngineTest {};

TEST_F(MeshCutter, RandomPlanesCutConvexMeshesIntoClosedPiecesThatAddUp) {
  // A fixed seed makes the planes the same in every run, so a failing cut number can be repeated.
  Random::Seed(7);
  // One cutter serves all the cuts, so anything left over from one cut would show up in the next.
  PMMeshCutter cutter;
  for (const char* shape : {"Cube", "Sphere"}) {
    const auto whole = Mesh::Primitive(shape);
    const double volume = SignedVolume(*whole);
    ASSERT_NEAR(Gap(*whole), 0, 1e-4f) << shape;
    for (int cut = 0; cut < 40; ++cut) {
      const Vector3 normal = glm::normalize(Vector3(Random::Float(-1, 1), Random::Float(-1, 1), Random::Float(-1, 1)));
      // The cube's faces are 0.5 from its centre, so offsets of up to 0.3 make the plane pass
      // through it.
      const Plane plane{normal, Random::Float(-0.3f, 0.3f)};
      std::shared_ptr<Mesh> below, above;
      cutter.CutMesh(*whole, plane, below, above);
      const double v0 = SignedVolume(*below), v1 = SignedVolume(*above);
      EXPECT_NEAR(v0 + v1, volume, std::abs(volume) * 1e-4) << shape << " cut " << cut;
      // The product compares signs only: a piece wound the other way round than the whole would
      // make it negative.
      EXPECT_GE(v0 * volume, 0) << "each piece faces outwards";
      EXPECT_GE(v1 * volume, 0);
      EXPECT_NEAR(Gap(*below), 0, 1e-4f) << shape << " cut " << cut;
      EXPECT_NEAR(Gap(*above), 0, 1e-4f) << shape << " cut " << cut;
      EXPECT_TRUE(AllFinite(*below) && AllFinite(*above));
      for (const Vector3& p : below->Positions()) EXPECT_LE(glm::dot(normal, p) + plane.distance, 1e-4f);
      for (const Vector3& p : above->Positions()) EXPECT_GE(glm::dot(normal, p) + plane.distance, -1e-4f);
    }
  }
}

TEST_F(MeshCutter, APlaneThatMissesGivesTheMeshBackWholeAndAnEmptyPiece) {
  const auto cube = Mesh::Primitive("Cube");
  PMMeshCutter cutter;
  std::shared_ptr<Mesh> below, above;
  // The plane is y = 5, above the cube, so everything counts as below.
  cutter.CutMesh(*cube, Plane{kUpVector, -5}, below, above);
  EXPECT_EQ(below->Positions(), cube->Positions());
  EXPECT_EQ(below->Uvs(), cube->Uvs());
  EXPECT_EQ(below->Triangles(), cube->Triangles());
  EXPECT_EQ(above->VertexCount(), 0);
  EXPECT_TRUE(above->Triangles().empty());
}

TEST_F(MeshCutter, TheCapsTextureIsLaidOverTheSectionAndStaysFiniteWithoutExtent) {
  PMMeshCutter cutter;
  std::shared_ptr<Mesh> below, above;
  // A horizontal cut, whose basis comes from the normal and the forward axis.
  cutter.CutMesh(*Mesh::Primitive("Cube"), Plane{kUpVector, 0}, below, above, {0.5f, 0.5f}, {0.5f, 0.5f}, false, false);
  const auto& uvs = above->Uvs();
  // Starting values outside the expected range are replaced by the first coordinate read. If the
  // loop read none, they would remain and the checks would fail.
  Vector2 min(10), max(-10);
  for (size_t i = Mesh::Primitive("Cube")->VertexCount(); i < uvs.size(); ++i) {
    min = glm::min(min, uvs[i]);
    max = glm::max(max, uvs[i]);
  }
  // With both pairs at 0.5, the cap's coordinates run from 0.5 to 0.5 + 0.5 = 1.
  EXPECT_NEAR(min.x, 0.5f, 1e-5f);
  EXPECT_NEAR(max.y, 1.0f, 1e-5f);

  // A flat strip of four triangles cut across: three section points on one line, and no texture coordinates.
  Mesh strip;
  // Every z is 0, so the cut at y = 0.5 is a line with no depth. Dividing by that depth to lay out
  // the texture would give values that are not finite.
  strip.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 0}});
  strip.SetTriangles({0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5});
  cutter.CutMesh(strip, Plane{kUpVector, -0.5f}, below, above);
  EXPECT_TRUE(AllFinite(*below) && AllFinite(*above));
  EXPECT_FALSE(above->Triangles().empty());
}

}  // namespace
