/*
 * Cuts cubes with planes given in world space and checks the two objects that replace each one:
 * their shape, mass, motion and lifetime. The first piece returned lies on the negative side of
 * the plane, the second on the positive side. Cube builds the source object and steps once before
 * handing it over. Forces act in later physics steps, so velocities are read only after time has
 * been advanced.
 */
#include "effects/meshes/cutting_tool.h"

#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics_body.h"
#include "support/engine_test.h"

namespace {

using namespace kiln;
using plumwick::PMCuttingTool;

class CuttingTool : public test::EngineTest {
 protected:
  /// A cube one unit across at the origin, with a body of mass 1 unless `withBody` is false.
  Ref<PMCuttingTool> Cube(bool withBody = true, const std::function<void(Transform&)>& place = {}) {
    // The placement runs before the mesh, collider and body are added, so these start out where
    // the cube is to stand. Gravity is off, which leaves the cut as the cause of a piece's motion.
    const Ref<SceneObject> object = SceneObject::Create("Cube");
    if (place) place(object->GetTransform());
    object->AddComponent<MeshFilter>()->SetOwnMesh(Mesh::Primitive("Cube")->Clone());
    object->AddComponent<MeshRenderer>();
    object->AddComponent<MeshCollider>([](MeshCollider& c) {
      c.SetMesh(Mesh::Primitive("Cube"));
      c.SetConvex(true);
    });
    if (withBody) object->AddComponent<PhysicsBody>()->useGravity = false;
    const Ref<PMCuttingTool> tool = object->AddComponent<PMCuttingTool>();
    Step();
    return tool;
  }

  // Needs a piece with a body, so it does not suit cubes made with `withBody` false.
  static float MassOf(const Ref<SceneObject>& piece) { return piece->GetComponent<PhysicsBody>()->Mass(); }
};

TEST_F(CuttingTool, ACutThroughTheMiddleGivesTwoHalvesPushedApart) {
  const Ref<PMCuttingTool> tool = Cube();
  EXPECT_FLOAT_EQ(tool->QueryVolume(), 1);
  Ref<SceneObject> left, right;
  tool->Cut(Plane{kRightVector, 0}, left, right);
  EXPECT_FALSE(tool) << "the cut object is gone at once";
  ASSERT_TRUE(left && right);
  EXPECT_NEAR(MassOf(left), 0.5f, 1e-4f);
  EXPECT_NEAR(MassOf(right), 0.5f, 1e-4f);
  const Ref<PMCuttingTool> piece = left->GetComponent<PMCuttingTool>();
  Ref<SceneObject> none1, none2;
  // A piece refuses a cut in the frame of its making, and both outputs stay empty. The same call
  // succeeds after Advance below.
  piece->Cut(Plane{kUpVector, 0}, none1, none2);
  EXPECT_FALSE(none1 || none2) << "not in the frame in which it was made";
  Advance(0.1);
  EXPECT_LT(left->GetComponent<PhysicsBody>()->Velocity().x, 0);
  EXPECT_GT(right->GetComponent<PhysicsBody>()->Velocity().x, 0);
  EXPECT_NEAR(piece->QueryVolume(), 0.5f, 1e-4f);
  piece->Cut(Plane{kUpVector, 0}, none1, none2);
  EXPECT_TRUE(none1 && none2) << "a piece can be cut again";

  const Ref<PMCuttingTool> whole = Cube();
  // A normal of length zero and an infinite distance are both refused: the outputs are empty and
  // the cube lives on.
  for (const Plane& plane : {Plane{Vector3(0), 0}, Plane{kUpVector, std::numeric_limits<float>::infinity()}}) {
    whole->Cut(plane, none1, none2);
    EXPECT_FALSE(none1 || none2);
  }
  EXPECT_TRUE(whole) << "a plane that is no plane cuts nothing";
  EXPECT_THAT(TakeErrors(), testing::Each(testing::HasSubstr("a plane needs a normal")));
}

TEST_F(CuttingTool, EachPieceLiesOnItsSideOfTheWorldPlaneWhereverTheObjectStands) {
  const Ref<PMCuttingTool> tool = Cube(false, [](Transform& t) {
    t.SetPosition({2, 1, -1});
    t.SetEulerAngles({30, 45, 10});
    t.SetLocalScale({2, 0.5f, 1.5f});
  });
  // The plane is tilted, and the cube is turned and unevenly scaled, so a normal or distance
  // carried wrongly into the mesh's own space would put corners on the wrong side.
  const Plane plane = Plane::Through({2.2f, 1.1f, -1}, glm::normalize(Vector3(1, 2, -0.5f)));
  Ref<SceneObject> pieces[2];
  tool->Cut(plane, pieces[0], pieces[1]);
  for (int side = 0; side < 2; ++side) {
    ASSERT_TRUE(pieces[side]);
    const Transform& place = pieces[side]->GetTransform();
    // Starts above the limit that is checked after the loop, so at least one vertex must really
    // lie on the plane for the piece to pass.
    float nearest = 1;
    for (const Vector3& corner : pieces[side]->GetComponent<MeshFilter>()->sharedMesh->Positions()) {
      const float distance = plane.DistanceTo(place.TransformPoint(corner));
      EXPECT_TRUE(side == 0 ? distance <= 1e-4f : distance >= -1e-4f) << side << ": " << distance;
      nearest = std::min(nearest, std::abs(distance));
    }
    EXPECT_LT(nearest, 1e-4f) << "the cap of side " << side << " lies on the plane";
  }
}

TEST_F(CuttingTool, AThinSliceIsThrownAsideAndDestroyed) {
  const Ref<PMCuttingTool> tool = Cube(true, [](Transform& t) { t.SetPosition({5, 0, 0}); });
  Ref<SceneObject> rest, slice;
  // The cube spans x = 4.5 to 5.5 and the plane stands at x = 5.45, so the second piece is 0.05
  // thick and weighs 0.05 of the mass of 1.
  tool->Cut(Plane{kRightVector, -5.45f}, rest, slice);
  Step();
  EXPECT_NEAR(MassOf(slice), 0.05f, 1e-4f);
  EXPECT_TRUE(slice->GetComponent<MeshCollider>()->isTrigger);
  EXPECT_FALSE(rest->GetComponent<MeshCollider>()->isTrigger);
  EXPECT_TRUE(slice->GetComponent<PMCuttingTool>()->IsLocked());
  Advance(0.1);
  // Its cut direction (1, 0, 0) is taken as a point of the slice, so the throw leans away from the world's origin.
  const Vector3 thrown = slice->GetComponent<PhysicsBody>()->Velocity();
  // A dot product of unit vectors above 0.999 allows about 2.5 degrees between the two directions.
  EXPECT_GT(glm::dot(glm::normalize(thrown), glm::normalize(Vector3(7, 1, 1))), 0.999f)
      << thrown.x << " " << thrown.y << " " << thrown.z;
  EXPECT_LT(glm::length(thrown), glm::length(Vector3(7, 1, 1))) << "a force for one step, not an impulse";
  Advance(2);
  // The thin piece is gone after the wait, so its reference turns false, while the larger piece
  // remains.
  EXPECT_FALSE(slice);
  EXPECT_TRUE(rest);
}

TEST_F(CuttingTool, PiecesWithoutABodyAreNeverPushedAndAMissLeavesAnEmptyPiece) {
  const Ref<PMCuttingTool> tool = Cube(false);
  Ref<SceneObject> whole, empty;
  // The plane lies at y = 5, above the cube, so the whole mesh falls on the negative side and the
  // second piece has no vertices.
  tool->Cut(Plane{kUpVector, -5}, whole, empty);
  Step();
  EXPECT_EQ(whole->GetComponent<MeshFilter>()->sharedMesh->VertexCount(), Mesh::Primitive("Cube")->VertexCount());
  EXPECT_EQ(empty->GetComponent<MeshFilter>()->sharedMesh->VertexCount(), 0);
  EXPECT_FALSE(empty->GetComponent<PMCuttingTool>()->IsLocked());
  EXPECT_EQ(empty->GetComponent<PMCuttingTool>()->QueryVolume(), 0);

  const Ref<PMCuttingTool> heavy = Cube();
  heavy->Cut(Plane{kUpVector, -5}, whole, empty);
  Advance(0.1);
  // An empty mesh has no volume, yet the mass derived from it must not become infinite or NaN.
  EXPECT_TRUE(std::isfinite(MassOf(empty)));
  EXPECT_TRUE(empty->GetComponent<MeshCollider>()->isTrigger) << "weighs nothing, so is thrown aside";
  EXPECT_FLOAT_EQ(MassOf(whole), 1);
}

TEST_F(CuttingTool, ScriptsCut) {
  Cube();
  // In a script the two pieces come back as return values instead of output arguments. Both keep
  // the name of the cube, and the tool that made the cut is no longer alive.
  EXPECT_EQ(Eval("local tool = SceneObject.Find('Cube'):GetComponent(PMCuttingTool)\n"
                 "local a, b = tool:Cut(Plane(Vector3(0, 1, 0), 0))\n"
                 "return a.name, b.name, tool.isAlive, a:GetComponent(PMCuttingTool).CutForce"),
            "Cube,Cube,false,100.0");
}

}  // namespace
