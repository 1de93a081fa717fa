/*
 * Checks mesh colliders with rays, which show the exact surface, and with bodies left to settle,
 * whose resting height shows what they collide with. Meshed places an object with a given mesh,
 * mostly the one-unit square or the cube primitive. Fixed and kinematic colliders keep their
 * triangles, which rays meet from the front alone, while convex ones and those on a moving body
 * use the hull. Flat or empty meshes give an error that the last test takes from the log.
 */
#include "kiln/graphics/meshes/mesh.h"
#include "kiln_physics/fixture.h"

namespace {

using namespace kiln;
using test::PhysicsTest;

class MeshColliderTest : public PhysicsTest {
 protected:
  /// A square one unit across in the x-y plane, whose front faces -z.
  static std::shared_ptr<Mesh> Square() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    // The texture coordinate is the position plus 0.5 on both axes, so the one expected at a hit
    // follows from the local point.
    mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles wind the same way and so share a front; the reverse order would turn it to
    // +z.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
  }

  Ref<MeshCollider> Meshed(const std::string& name, const Vector3& position, std::shared_ptr<Mesh> mesh,
                           bool isConvex = false) {
    return Place(name, position)->AddComponent<MeshCollider>([&](MeshCollider& collider) {
      collider.SetMesh(mesh);
      collider.SetConvex(isConvex);
    });
  }
};

TEST_F(MeshColliderTest, ARayMeetsTheFrontOfTrianglesAndTellsTheTextureCoordinate) {
  const Ref<MeshCollider> square = Meshed("Square", {0, 0, 5}, Square());
  square->GetTransform().SetLocalScale({2, 2, 1});
  const std::optional<RayHit> hit = Physics::CastRay({{0.5f, -0.5f, 0}, kForwardVector});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5, 1e-5f);
  EXPECT_TRUE(IsNear(hit->normal, -kForwardVector));
  // At a scale of 2 the world point (0.5, -0.5) is (0.25, -0.25) on the mesh, and adding 0.5 gives
  // (0.75, 0.25).
  EXPECT_TRUE(IsNear(hit->textureCoord, {0.75f, 0.25f})) << hit->textureCoord.x << " " << hit->textureCoord.y;
  EXPECT_FALSE(Physics::CastRay({{0.5f, -0.5f, 10}, -kForwardVector})) << "its back lets rays through";
  // The scaled square ends at x = 1.
  EXPECT_FALSE(Physics::CastRay({{1.1f, 0, 0}, kForwardVector}));
}

TEST_F(MeshColliderTest, AConvexMeshIsItsHullAndHasNoTextureCoordinate) {
  Meshed("Cube", {0, 0, 5}, Mesh::Primitive("Cube"), true);
  const std::optional<RayHit> hit = Physics::CastRay({{0.2f, 0.1f, 0}, kForwardVector});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_EQ(hit->textureCoord, Vector2(0));
  // The cube's faces are at z = 4.5 and 5.5, so the hull is met 4.5 away from either side, unlike
  // the open square.
  EXPECT_NEAR(Physics::CastRay({{0.2f, 0.1f, 10}, -kForwardVector})->distance, 4.5f, 1e-4f);
  EXPECT_FALSE(Physics::CastRay({{0, 0, 5}, kForwardVector})) << "nor from inside";
}

TEST_F(MeshColliderTest, ItFollowsChangesToTheMesh) {
  const std::shared_ptr<Mesh> mesh = Square();
  Meshed("Square", {0, 0, 5}, mesh);
  EXPECT_FALSE(Physics::CastRay({{2, 0, 0}, kForwardVector}));
  std::vector<Vector3> wider = mesh->Positions();
  for (Vector3& corner : wider) corner.x *= 6;
  // The corners move from 0.5 to 3 on either side, past the ray at x = 2. The collider is not told
  // and no step is run: it has to notice through the mesh it shares with the test.
  mesh->SetPositions(wider);
  EXPECT_TRUE(Physics::CastRay({{2, 0, 0}, kForwardVector}));
}

TEST_F(MeshColliderTest, ABodyWithAMeshCollidesAsItsHull) {
  Ground();
  const std::shared_ptr<Mesh> cube = Mesh::Primitive("Cube");
  const Ref<MeshCollider> falling = Meshed("Falling", {0, 3, 0}, cube);
  // The collider was not marked convex; having a body that moves freely is what makes it use the
  // hull.
  falling->Object().AddComponent<PhysicsBody>();
  Advance(3);
  EXPECT_NEAR(falling->GetTransform().Position().y, 0.5f, 0.03f);

  // A fixed mesh stops a ball, which rests on its triangles.
  auto floor = Square();
  const Ref<MeshCollider> mesh = Meshed("Floor", {10, 0, 0}, floor);
  // A quarter turn about x brings the front, which faced -z, to face up.
  mesh->GetTransform().SetEulerAngles({90, 0, 0});
  mesh->GetTransform().SetLocalScale({4, 4, 1});
  const Ref<PhysicsBody> ball = Ball({10, 2, 0});
  Advance(3);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(MeshColliderTest, AKinematicBodyKeepsItsTrianglesAndLiftsWhatRestsOnThem) {
  const Ref<MeshCollider> lift = Meshed("Lift", {0, 0, 0}, Square());
  lift->GetTransform().SetEulerAngles({90, 0, 0});
  lift->GetTransform().SetLocalScale({4, 4, 1});
  const Ref<PhysicsBody> body = lift->Object().AddComponent<PhysicsBody>();
  // Without this the body would need a hull, and a flat square has none, as the "Hull" case in the
  // next test shows.
  body->isKinematic = true;
  const Ref<PhysicsBody> ball = Ball({0, 0.6f, 0});
  Advance(1);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);
  // Fifty moves of 0.02 lift it by 1, which takes the ball from 0.5 to 1.5. The position is set
  // before the step, so the body travels there during it and carries the ball along.
  for (int step = 1; step <= 50; ++step) {
    lift->GetTransform().SetPosition({0, step * 0.02f, 0});
    FixedSteps(1);
  }
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.5f, 0.05f);
  EXPECT_TRUE(Physics::CastRay({{0, 5, 0}, -kUpVector})) << "rays still meet its front";
}

TEST_F(MeshColliderTest, AnEmptyOrFlatMeshIsLoggedAndTouchesNothing) {
  Meshed("Empty", {0, 0, 5}, std::make_shared<Mesh>());
  auto flat = std::make_shared<Mesh>();
  // Three points on one line, so the triangle has no area.
  flat->SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  flat->SetTriangles({0, 1, 2});
  Meshed("Line", {0, 0, 5}, flat);
  Meshed("Hull", {0, 0, 5}, Square(), true);
  // Having no mesh at all is no error: "None" is missing from the messages below.
  const Ref<MeshCollider> none = Meshed("None", {0, 0, 5}, nullptr);
  const Ref<PhysicsBody> ball = Ball({0, 1, 5});
  // With the sphere off, the flat mesh is the body's one remaining shape, and the body must still
  // fall without any.
  ball->Object().GetComponent<SphereCollider>()->SetEnabled(false);
  ball->Object().AddComponent<MeshCollider>()->SetMesh(flat);
  FixedSteps(10);
  EXPECT_FALSE(Physics::CastRay({{0, 0, 0}, kForwardVector}));
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("\"Empty\" touches nothing"),
                                                 testing::HasSubstr("\"Line\" touches nothing"),
                                                 testing::HasSubstr("\"Hull\" touches nothing"),
                                                 testing::HasSubstr("\"Ball\" touches nothing")));
  EXPECT_LT(ball->GetTransform().Position().y, 1);
  EXPECT_EQ(none->WorldBounds().size, Vector3(0));
}

}  // namespace
