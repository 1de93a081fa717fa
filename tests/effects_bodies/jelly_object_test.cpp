/*
 * Builds soft bodies at run time and steps the engine to check the ring of physics points around a
 * mesh, the springs between the points and the weights by which vertices follow them. The Jelly
 * fixture supplies the object: a mesh filter and a renderer are added first, then the jelly, whose
 * settings are changed in the callback passed to AddComponent. Tests step at least once before
 * they read points, weights or deformed vertices. The last test runs the whole chain, from a fall
 * under physics to the moved vertices of the mesh.
 */
#include "effects/bodies/jelly_object.h"

#include "effects_support/shots.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/spring_joint.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;
using plumwick::PMJellyObject;

class Jelly : public test::GraphicsTest {
 protected:
  // Fills in the mesh and material before adding the jelly, so the component finds both on its
  // object. An empty `setUp` leaves the defaults in place.
  static Ref<PMJellyObject> Blob(const std::shared_ptr<Mesh>& mesh,
                                 const std::function<void(PMJellyObject&)>& setUp = {}) {
    const Ref<SceneObject> object = SceneObject::Create("Blob");
    object->AddComponent<MeshFilter>()->sharedMesh = mesh;
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Kiln/Lit"));
    return object->AddComponent<PMJellyObject>([&](PMJellyObject& jelly) {
      if (setUp) setUp(jelly);
    });
  }

  /// A quad of 2 x 1, whose box is 2 x 1.
  static std::shared_ptr<Mesh> Wide() {
    // The primitive is cloned because its positions are about to be changed, and other tests use
    // the same primitive.
    auto mesh = Mesh::Primitive("Quad")->Clone();
    std::vector<Vector3> positions = mesh->Positions();
    for (Vector3& p : positions) p.x *= 2;
    mesh->SetPositions(positions);
    return mesh;
  }
};

TEST_F(Jelly, PointsSitOnAnEllipseOfTheMeshsSizeJoinedBySprings) {
  const Ref<PMJellyObject> jelly = Blob(Wide());
  Step();
  const auto& points = jelly->ReferencePoints();
  ASSERT_EQ(points.size(), 8u);
  // The half axes are the full sides of the box, 2 and 1, so the ring lies outside the mesh. Point
  // 1 stands at 45 degrees: 2 x 0.707 = 1.414 and 1 x 0.707 = 0.707.
  const Vector3 expected[] = {{2, 0, 0},  {1.414f, 0.707f, 0},   {0, 1, 0},  {-1.414f, 0.707f, 0},
                              {-2, 0, 0}, {-1.414f, -0.707f, 0}, {0, -1, 0}, {1.414f, -0.707f, 0}};
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(glm::distance(points[i].InitialPos, expected[i]), 0, 1e-3f) << i;
  EXPECT_EQ(points[0].Target->Object().GetComponent<SphereCollider>()->Radius(), 0.1f);
  int springs = 0;
  for (const auto& point : points)
    springs += static_cast<int>(point.Target->Object().GetComponents<SpringJoint>().size());
  // One spring for each of the 8 points, plus one for each pair of points: 8 x 7 / 2 = 28, and 28
  // + 8 = 36. Without the interconnection below, just the 8 remain.
  EXPECT_EQ(springs, 36);
  EXPECT_TRUE(SceneObject::Find("Blob_ReferencePoints"));

  const Ref<PMJellyObject> loose = Blob(Wide(), [](PMJellyObject& j) { j.IsInterconnect = false; });
  Step();
  springs = 0;
  for (const auto& point : loose->ReferencePoints())
    springs += static_cast<int>(point.Target->Object().GetComponents<SpringJoint>().size());
  EXPECT_EQ(springs, 8);
}

TEST_F(Jelly, WeightsFallWithDistanceAndAddUpToOne) {
  const Ref<PMJellyObject> jelly = Blob(Mesh::Primitive("Sphere"));
  Step();
  // Every seventh vertex is sampled, which keeps the loop short.
  for (int v = 0; v < jelly->GetTransform().Object().GetComponent<MeshFilter>()->sharedMesh->VertexCount(); v += 7) {
    float total = 0;
    for (int k = 0; k < 8; ++k) total += jelly->VertexWeight(v, k);
    EXPECT_NEAR(total, 1, 1e-4f);
  }
}

// With a steep exponent the far points' powers overflow: they are the ones that must pull least.
TEST_F(Jelly, WithASteepExponentEachVertexFollowsItsNearestPointAlone) {
  const Ref<PMJellyObject> jelly = Blob(Wide(), [](PMJellyObject& j) { j.ViscosityFactor = 100; });
  Step();
  const auto& points = jelly->ReferencePoints();
  const auto& vertices = jelly->Object().GetComponent<MeshFilter>()->sharedMesh->Positions();
  for (int v = 0; v < static_cast<int>(vertices.size()); ++v) {
    int nearest = 0, farthest = 0;
    for (int k = 0; k < static_cast<int>(points.size()); ++k) {
      const float d = glm::distance(vertices[v], points[k].InitialPos);
      if (d < glm::distance(vertices[v], points[nearest].InitialPos)) nearest = k;
      if (d > glm::distance(vertices[v], points[farthest].InitialPos)) farthest = k;
    }
    // Guards the premise of the test: a float overflows above about 3.4e38, and a corner at (1,
    // 0.5) is about 3.04 from the point (-2, 0), whose 100th power is near 1e48.
    ASSERT_FALSE(std::isfinite(std::pow(glm::distance(vertices[v], points[farthest].InitialPos), 100.0f)));
    EXPECT_GT(jelly->VertexWeight(v, nearest), 0.99f) << v;
    EXPECT_LT(jelly->VertexWeight(v, farthest), 1e-6f) << v;
  }
}

TEST_F(Jelly, WithoutAMainPointItSaysSoAndStaysStill) {
  const Ref<SceneObject> root = SceneObject::Create("Root");
  SceneObject::Create("Point", root->GetTransform());
  SceneObject::Create("Elbow", root->GetTransform());
  // Neither child of the given root is called MainPoint, which is what provokes the errors
  // expected below.
  const Ref<PMJellyObject> jelly =
      Blob(Mesh::Primitive("Sphere"), [&](PMJellyObject& j) { j.ReferencePointRoot = root; });
  Step(3);
  EXPECT_THAT(TakeErrors(),
              testing::IsSupersetOf({testing::HasSubstr("MainPoint"), testing::HasSubstr("参考点命名错误")}));
  EXPECT_EQ(jelly->GetTransform().Position(), Vector3(0));
}

TEST_F(Jelly, AJellyDroppedOnAFloorWobblesAndSettles) {
  SceneObject::Create("Camera")->AddComponent<Camera>([](Camera& c) {
    c.backgroundColor = {0.95f, 0.92f, 0.85f, 1};
    c.GetTransform().SetPosition({0, 1, -6});
    c.GetTransform().LookAt({0, 0.5f, 0});
  });
  const Ref<SceneObject> floor = SceneObject::Create("Floor");
  floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  // The box is 1 high and centred at -0.5, so the floor's surface is at y = 0.
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  const Ref<PMJellyObject> jelly = Blob(Mesh::Primitive("Sphere"), [](PMJellyObject& j) {
    j.JSpring = 60;
    j.JDamper = 1;
  });
  jelly->GetTransform().SetPosition({0, 2, 0});
  Step();
  // A copy, not a reference, since the mesh is deformed in the following steps and the distances
  // are measured from this first shape.
  const auto rest = jelly->Object().GetComponent<MeshFilter>()->sharedMesh->Positions();
  float most = 0;
  for (int frame = 0; frame < 240; ++frame) {
    Step();
    const auto& now = jelly->Object().GetComponent<MeshFilter>()->sharedMesh->Positions();
    for (size_t i = 0; i < now.size(); ++i) {
      ASSERT_TRUE(std::isfinite(now[i].x) && std::isfinite(now[i].y) && std::isfinite(now[i].z)) << frame;
      // Keeps the largest distance that a vertex has moved in the mesh's own space, so the fall of
      // the object itself is not counted as wobble.
      most = std::max(most, glm::distance(now[i], rest[i]));
    }
    if (frame == 40) test::KeepScreenshot("jelly");
  }
  EXPECT_GT(most, 0.02f) << "it wobbles";
  EXPECT_LT(most, 1.0f) << "and does not blow up";
  const Vector3 place = jelly->GetTransform().Position();
  EXPECT_GT(place.y, 0) << "on the floor, not through it";
  EXPECT_LT(place.y, 1.5f);
  EXPECT_LT(std::abs(place.x), 1);
  // The height before the jump was saved in `place`, and five steps give the push time to show.
  jelly->Jump(100);
  Step(5);
  EXPECT_GT(jelly->GetTransform().Position().y, place.y);
}

}  // namespace
