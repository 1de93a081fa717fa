/*
 * Checks the helpers that link screen and world: unit conversion, ray hits, bounds, materials,
 * merged colliders and pictures. Tests build small scenes at round coordinates, so that expected
 * positions can be worked out by hand. Cameras come from MakeCamera, look along z and share one
 * tag, while boxes come from MakeBox with a collider for rays to hit. Several helpers are also
 * called from Lua, where objects are passed in as globals and hit details come back as extra
 * results.
 */
#include "kiln/graphics/screen.h"
#include "core/gameplay/picture_helpers.h"
#include "core/gameplay/screen_helpers.h"
#include "core/geometry/scene_geometry.h"
#include "kiln/graphics/meshes/mesh.h"
#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/physics/3d/physics_body.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;
using namespace testing;
using kiln::Ref;
using kiln::Value;

class ScreenTest : public test::EngineTest {
 protected:
  /// A camera at the origin looking along z, which shows the screen's centre at (0, 0, z).
  Ref<Camera> MakeCamera(const std::string& name = "Main Camera") {
    const Ref<SceneObject> object = SceneObject::Create(name);
    object->tag = "MainCamera";
    return object->AddComponent<Camera>();
  }

  // The collider is what a ray can hit; an object without one is invisible to the hit tests.
  Ref<SceneObject> MakeBox(const std::string& name, const Vector3& position) {
    const Ref<SceneObject> box = SceneObject::Create(name);
    box->GetTransform().SetPosition(position);
    box->AddComponent<BoxCollider>();
    return box;
  }

  Vector3 Centre() const { return {Screen::Width() / 2.0f, Screen::Height() / 2.0f, 0}; }
};

TEST_F(ScreenTest, DensityIndependentUnits) {
  // At 320 dpi one unit is two pixels, so 10 units make 20 pixels and 10 pixels make 5 units. With
  // a dpi of 0 the values pass through unchanged.
  Screen::SetDpi(320);
  EXPECT_EQ(Eval("return ZNUtils.Dp2Pixel(10), ZNUtils.Pixel2Dp(10), ZNUtils.Dp2Pixel(Vector2(1, 2))"),
            "20.0,5.0,(2, 4)");
  Screen::SetDpi(0);
  EXPECT_EQ(Eval("return ZNUtils.Dp2Pixel(10), ZNUtils.Pixel2Dp(Vector3(10, 1, 0))"), "10.0,(10, 1, 0)");
}

TEST_F(ScreenTest, ScreenPositionsAndRayHits) {
  const Ref<Camera> main = MakeCamera();
  const Ref<SceneObject> front = MakeBox("Front", {0, 0, 5});
  const Ref<SceneObject> behind = MakeBox("Behind", {0, 0, 10});
  const Ref<SceneObject> deeper = SceneObject::Create("Deeper");
  // Straight behind the front box as the camera sees it, so both fall on the same screen point.
  deeper->GetTransform().SetPosition({0, 0, 50});
  EXPECT_TRUE(IsNear(ZNUtils::QueryPositionInScreen(*front), Centre()));
  EXPECT_FLOAT_EQ(ZNUtils::QueryDistanceInScreen(*front, *deeper), 0) << "depth plays no part";

  const Ref<Camera> side = MakeCamera("Side");
  // Takes away the tag that MakeCamera gave, so that the first camera remains the only one tagged
  // as main for calls that name no camera.
  side->Object().tag = "";
  side->GetTransform().SetPosition({-2, 0, 0});
  // This camera stands two units to the left, so the box appears right of the centre.
  EXPECT_GT(ZNUtils::QueryPositionInScreen(*front, side).x, Centre().x);

  RayHit hit;
  EXPECT_TRUE(ZNUtils::ScreenPointRaycastClosestPoint(Centre(), hit, ~0));
  EXPECT_EQ(&hit.collider->Object(), front.Get());
  // The ray ends after 2 units, well before the box whose centre is 5 away.
  EXPECT_FALSE(ZNUtils::ScreenPointRaycastClosestPoint(Centre(), hit, ~0, 2));

  EXPECT_TRUE(ZNUtils::IsScreenPointHitGameObject(Centre(), *front, main));
  EXPECT_FALSE(ZNUtils::IsScreenPointHitGameObject(Centre(), *behind, false)) << "hidden behind the front";
  // The last argument lets the ray look past nearer objects, and hit then describes the wanted
  // object instead of the first one struck.
  EXPECT_TRUE(ZNUtils::IsScreenPointHitGameObject(Centre(), *behind, main, hit, true));
  EXPECT_EQ(&hit.collider->Object(), behind.Get());
  // Without a camera there is no ray, so the answer is false even for a box in plain view.
  EXPECT_FALSE(ZNUtils::IsScreenPointHitGameObject(Centre(), *front, nullptr));
  EXPECT_TRUE(ZNUtils::IsWorldPointHitGameObject({0, 0, 1}, *front, true)) << "the ray goes on past the point";
  // The point only sets the direction from the camera. The ray through z = 20 meets the front box
  // first, so the one behind counts only when nearer objects are looked past.
  EXPECT_TRUE(ZNUtils::IsWorldPointHitGameObject({0, 0, 20}, *behind, main, true));
  EXPECT_FALSE(ZNUtils::IsWorldPointHitGameObject({0, 0, 20}, *behind, main));

  Lua().Globals().Set("behind", behind);
  Lua().Globals().Set("centre", Centre());
  // The Lua form returns the hit after the answer instead of filling an argument. The mask -1 has
  // every bit set, like ~0 above.
  EXPECT_EQ(Eval("local hit, found = ZNUtils.IsScreenPointHitGameObject(centre, behind, true) "
                 "local near, first = ZNUtils.ScreenPointRaycastClosestPoint(centre, -1) "
                 "local world = ZNUtils.IsWorldPointHitGameObject(Vector3(0, 0, 20), behind, nil) "
                 "return hit, found.collider.sceneObject.name, near, first.collider.sceneObject.name, world"),
            "true,Behind,true,Front,false");
}

TEST_F(ScreenTest, BoundsLayersAndShadersOfATree) {
  const Ref<SceneObject> root = SceneObject::Create("Root");
  root->GetTransform().SetPosition({3, 4, 5});
  // With nothing to draw, the box has no size and sits at the object's own position.
  EXPECT_EQ(ZNUtils::CalcGamaObjectBoundsInWorld(*root).center, Vector3(3, 4, 5));
  EXPECT_EQ(ZNUtils::CalcGamaObjectBoundsInWorld(*root).size, Vector3());

  const Ref<SceneObject> cube = SceneObject::Create("Cube", &root->GetTransform());
  cube->GetTransform().SetLocalPosition({1, 0, 0});
  cube->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Cube");
  cube->AddComponent<MeshRenderer>();
  const Ref<SceneObject> far = SceneObject::Create("Far", &root->GetTransform());
  far->GetTransform().SetLocalPosition({100, 0, 0});
  far->AddComponent<MeshRenderer>();
  // Were this inactive object counted, the box would reach to about x = 103 instead of 4.5.
  far->SetActive(false);
  const Bounds box = ZNUtils::CalcGamaObjectBoundsInWorld(*root);
  // The cube's centre is at x = 3 + 1 = 4, so it spans 3.5 to 4.5. The lower edge is still 3
  // because the root's own position belongs to the box.
  EXPECT_TRUE(IsNear(box.Min(), Vector3(3, 3.5f, 4.5f)));
  EXPECT_TRUE(IsNear(box.Max(), Vector3(4.5f, 4.5f, 5.5f)));
  EXPECT_EQ(ZNUtils::CalcGamaObjectBoundsInWorld(*far).size, Vector3());

  Lua().Globals().Set("root", root);
  Eval("ZNUtils.SetAllRenderersLayer(root, 'Water')");
  EXPECT_EQ(cube->Layer(), 4);
  EXPECT_EQ(far->Layer(), 0) << "inactive objects are left";

  // Three renderers share this material, one of them outside the root, so a change made in place
  // would reach an object that was not asked for.
  const auto shared = std::make_shared<Material>(Shader::Find("Kiln/Lit"));
  cube->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
  far->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
  const Ref<SceneObject> other = SceneObject::Create("Other");
  other->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
  const std::shared_ptr<Shader> unlit = Shader::Find("Kiln/Unlit");
  // Had the name not been found, the comparisons below would only compare null pointers.
  ASSERT_TRUE(unlit);
  ZNUtils::SetShader(*root, unlit);
  EXPECT_EQ(cube->GetComponent<MeshRenderer>()->SharedMaterial()->shader, unlit);
  EXPECT_EQ(shared->shader, Shader::Find("Kiln/Lit")) << "a shared material is copied";
  // Unlike the layer change, the shader change reaches inactive objects too.
  EXPECT_EQ(far->GetComponent<MeshRenderer>()->SharedMaterial()->shader, unlit);
}

TEST_F(ScreenTest, MeshCollidersMergeIntoOne) {
  const Ref<SceneObject> target = SceneObject::Create("Target");
  target->GetTransform().SetPosition({10, 0, 0});
  // These are world positions. Relative to the target at x = 10 the cubes sit at -1 and 1, so the
  // merged mesh spans -1.5 to 1.5 in the target's own space.
  for (const float x : {9.0f, 11.0f}) {
    const Ref<SceneObject> part = SceneObject::Create("Part", &target->GetTransform());
    part->GetTransform().SetPosition({x, 0, 0});
    part->AddComponent<MeshCollider>()->SetMesh(Mesh::Primitive("Cube"));
    part->AddComponent<PhysicsBody>();
  }
  Lua().Globals().Set("target", target);
  // Each cube brings 24 vertices, four for each face, and the merge joins none of them: 2 * 24 =
  // 48.
  EXPECT_EQ(Eval("return ZNUtils.CombineMeshCollidersToTarget(target).mesh.vertexCount"), "48");
  // The parts' own colliders and bodies are counted after a frame has passed, which gives their
  // removal time to take effect.
  Step();
  EXPECT_EQ(target->GetComponentsInChildren<MeshCollider>().size(), 1u);
  EXPECT_TRUE(target->GetComponentsInChildren<PhysicsBody>().empty());
  const Bounds merged = target->GetComponent<MeshCollider>()->GetMesh()->GetBounds();
  EXPECT_TRUE(IsNear(merged.Min(), Vector3(-1.5f, -0.5f, -0.5f)));
  EXPECT_TRUE(IsNear(merged.Max(), Vector3(1.5f, 0.5f, 0.5f)));
}

TEST_F(ScreenTest, PicturesFromAtlasesFitAndCorners) {
  Pixels pixels(4, 2);
  for (int y = 0; y < 2; ++y) {
    // Red holds ten times the column and green ten times the row, so a colour tells where a pixel
    // came from.
    for (int x = 0; x < 4; ++x) pixels.At(x, y) = {uint8_t(x * 10), uint8_t(y * 10), 0, 255};
  }
  const Texture atlas(pixels);
  // The left edge 2.7 is cut to 2. Columns 2, 3 and 4 are asked for but the atlas ends at 3, so
  // the third result column shows red 30 again. Row 2 likewise falls back to row 1.
  const std::shared_ptr<Texture> cropped = Extensions::CreateTextureFromAtlas(atlas, {2.7f, 1, 3, 2}, 4, 2);
  ASSERT_TRUE(cropped);
  EXPECT_EQ(cropped->Size(), Vector2(3, 2));
  EXPECT_EQ(cropped->GetPixels().At(0, 0), (Color32{20, 10, 0, 255}));
  EXPECT_EQ(cropped->GetPixels().At(2, 1), (Color32{30, 10, 0, 255})) << "the last column and row repeat";
  // A rectangle without width gives no texture at all.
  EXPECT_EQ(Extensions::CreateTextureFromAtlas(atlas, {0, 0, 0, 2}, 4, 2), nullptr);

  const Texture wide(200, 100);
  // The 200 by 100 picture is halved to 100 by 50 and centred, which leaves (100 - 50) / 2 = 25
  // above and below.
  EXPECT_EQ(Extensions::BestFit(wide, 100, 100), (Rect{0, 25, 100, 50}));
  // A width of 0 is left out of the fit, so height alone decides: 200 by 100, centred on x = 0 and
  // therefore starting at -100.
  EXPECT_EQ(Extensions::BestFit(wide, 0, 100), (Rect{-100, 0, 200, 100}));
  // The last argument swaps the picture's sides before fitting, as for a quarter turn: 50 by 100,
  // starting at x = 25.
  EXPECT_EQ(Extensions::BestFit(wide, 100, 100, 1, true), (Rect{25, 0, 50, 100}));

  // A rectangle of 2 units at the camera's centre, 10 units away, and then moved half off the screen.
  const Ref<Camera> main = MakeCamera();
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const Ref<UiRect> rect = panel->AddComponent<UiRect>();
  rect->SetSizeDelta({2, 2});
  panel->GetTransform().SetPosition({0, 0, 10});
  EXPECT_EQ(Extensions::CountCornersVisibleFrom(*rect, *main), 4);
  EXPECT_TRUE(Extensions::IsFullyVisibleFrom(*rect, *main));
  // A point on the right edge of the screen at the panel's depth. Centred there, the panel has its
  // two right corners off the screen.
  const Vector3 edge = main->ScreenToWorldPoint({static_cast<float>(Screen::Width()), Screen::Height() / 2.0f, 10});
  panel->GetTransform().SetPosition(edge);
  EXPECT_EQ(Extensions::CountCornersVisibleFrom(*rect, *main), 2);
  EXPECT_TRUE(Extensions::IsVisibleFrom(*rect, *main));
  EXPECT_FALSE(Extensions::IsFullyVisibleFrom(*rect, *main));

  // A value that is not a texture becomes null but keeps its place, so indexes still match the
  // input.
  const std::vector<std::shared_ptr<Texture>> textures =
      Extensions::ToTextureArray({Value(cropped), Value(3), Value()});
  EXPECT_THAT(textures, ElementsAre(cropped, nullptr, nullptr));
}

}  // namespace
}  // namespace plumwick
