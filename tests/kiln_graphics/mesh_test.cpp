/*
 * Exercises meshes from their data to their pixels: validation of changes, loading from OBJ text,
 * copying on demand, lighting, skinning, and the particles of an emitter. A mesh is shared by
 * whoever points to it, and so are the built-in primitives, which is why tests that change one
 * work on a clone or on a filter's own copy. Refused input leaves a mesh as it was, while an
 * accepted change makes the renderer send it again with the next frame. Scripts meet the same
 * checks as C++ callers.
 */
#include "kiln/assets/resources.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/graphics/renderers/particle_emitter.h"
#include "kiln/graphics/renderers/skinned_mesh_renderer.h"
#include "kiln/graphics/rendering.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;

/// A square of two triangles, facing the viewer as OBJ files do, in two groups.
constexpr std::string_view kSquareObj = R"(# a square
v -1 -1 0
v 1 -1 0
v 1 1 0
v -1 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
g lower
f 1/1 2/2 3/3
g upper
f 1/1 3/3 4/4
)";

class Meshes : public test::GraphicsTest {
 protected:
  // Puts a mesh on screen in a flat, unlit colour, so that pixels can be compared exactly. The
  // renderer is returned so that a test can add materials for further parts.
  static Ref<MeshRenderer> Show(std::shared_ptr<Mesh> mesh, const Color& color) {
    const Ref<SceneObject> object = SceneObject::Create("Mesh");
    object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    const auto material = Material::Create("Kiln/Unlit");
    material->SetMainColor(color);
    const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
  }
};

TEST_F(Meshes, AnIndexOutsideTheVerticesIsRefusedAndChangesNothing) {
  // The primitive is one shared object, so a change to it would reach its other users; the clone
  // keeps this test to itself.
  const auto mesh = Mesh::Primitive("Quad")->Clone();
  const std::vector<int> before = mesh->Triangles();
  const uint32_t version = mesh->Version();
  const std::function<void()> kBadChanges[] = {
      [&] {
        // The quad has four vertices, so 4 is the first index outside them.
        mesh->SetTriangles({0, 1, 4});
      },
      [&] {
        mesh->SetTriangles({0, 1, -1});
      },
      [&] {
        // Two indices do not make up a whole triangle.
        mesh->SetTriangles({0, 1});
      },
      [&] {
        mesh->SetPartTriangles(1, {0, 1, 7});
      },
      [&] {
        // The indices are fine here; it is the part number that is refused.
        mesh->SetPartTriangles(3, {0, 1, 2});
      },
      [&] {
        // One vertex would leave the existing triangles pointing at corners that are gone.
        mesh->SetPositions({{0, 0, 0}});
      },
      [&] {
        mesh->SetPositions({{0, 0, 0}, {0, 0, 0}, {0, INFINITY, 0}, {0, 0, 0}});
      },
      [&] {
        mesh->SetPositions({{NAN, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
      },
  };
  for (const auto& change : kBadChanges) {
    // The loop variable refers to the array's own element, so the subtraction gives the number of
    // the failing case.
    EXPECT_THROW(change(), Error) << &change - kBadChanges;
    EXPECT_EQ(mesh->Triangles(), before);
    EXPECT_EQ(mesh->VertexCount(), 4);
  }
  // The version stays put as well, so a refused change cannot pass for a real one.
  EXPECT_EQ(mesh->Version(), version);
  // One vertex allows index 0 alone. Indices count from 0 as in C++, while the item number in the
  // next message counts from 1.
  EXPECT_THAT(ErrorOf("local m = Mesh(); m.vertices = {Vector3(0, 0, 0)}; m.triangles = {0, 0, 1}"),
              testing::HasSubstr("outside"));
  EXPECT_THAT(ErrorOf("Mesh().vertices = {Vector3(0, 0, 0), Vector3(0, -math.huge, 0)}"),
              testing::HasSubstr("vertices item 2 is (0, -inf, 0), which is not a finite point"));
}

TEST_F(Meshes, AnObjFileFacesTheCameraInItsGroupsAndIsSentOnceUntilItChanges) {
  folder.Write("resources/Meshes/square.obj", std::string(kSquareObj));
  // The file has one vertex, so the face's second corner is the first to fail and the error names
  // 2, not 9.
  folder.Write("resources/Meshes/broken.obj", "v 0 0 0\nf 1 2 9\n");
  // 1e999 is beyond the range of a double and cannot give a finite coordinate; it stands in the
  // third vertex.
  folder.Write("resources/Meshes/boundless.obj", "v 0 0 0\nv 1 0 0\nv 0 1e999 0\nf 1 2 3\n");
  const auto mesh = Resources::Load<Mesh>("Meshes/square");
  ASSERT_TRUE(mesh);
  // Each group of the file becomes a part. The two faces name six corners, but 1/1 and 3/3 occur
  // in both, so four vertices are enough.
  EXPECT_EQ(mesh->PartCount(), 2);
  EXPECT_EQ(mesh->VertexCount(), 4);
  EXPECT_EQ(Resources::Load<Mesh>("Meshes/broken"), nullptr);
  EXPECT_EQ(Resources::Load<Mesh>("Meshes/boundless"), nullptr);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("vertex 2"),
                                                 testing::AllOf(testing::HasSubstr("boundless.obj"),
                                                                testing::HasSubstr("vertices item 3"))));

  // Front faces only: the square shows only if its triangles kept facing the viewer.
  SceneObject::Create()->AddComponent<Camera>()->GetTransform().SetPosition({0, 0, -5});
  const Ref<MeshRenderer> renderer = Show(mesh, {1, 0, 0, 1});
  const auto blue = Material::Create("Kiln/Unlit");
  blue->SetMainColor({0, 0, 1, 1});
  // Materials go with parts by position: the red one from Show draws the lower triangle and this
  // one the upper.
  renderer->sharedMaterials.push_back(blue);
  Step();
  // The first frame has already sent the mesh, so the count is taken after it and must hold still
  // over two more frames.
  const int64_t uploads = Rendering::MeshUploadCount();
  Step(2);
  EXPECT_EQ(Rendering::MeshUploadCount(), uploads);
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, 50, -50), (Color32{255, 0, 0, 255})) << "the lower right triangle";
  EXPECT_EQ(At(screen, -50, 50), (Color32{0, 0, 255, 255})) << "the upper left one, with the second material";

  // There is one colour per vertex. It is multiplied with the material's: (1, 0, 0) times (0, 1,
  // 0) is black.
  mesh->SetColors(std::vector<Color>(4, Color{0, 1, 0, 1}));
  Step();
  EXPECT_EQ(Rendering::MeshUploadCount(), uploads + 1);
  EXPECT_EQ(At(Screen::Capture(), 50, -50), (Color32{0, 0, 0, 255})) << "red times green";
}

TEST_F(Meshes, AFilterCopiesASharedMeshBeforeItIsChanged) {
  const Ref<MeshFilter> first = SceneObject::Create()->AddComponent<MeshFilter>();
  const Ref<MeshFilter> second = SceneObject::Create()->AddComponent<MeshFilter>();
  first->sharedMesh = second->sharedMesh = Mesh::Primitive("Quad");
  // The first call replaces the shared mesh by a copy and later calls return that copy, so the
  // colours set on it reach neither the second filter nor the primitive.
  const auto own = first->OwnMesh();
  EXPECT_NE(own, Mesh::Primitive("Quad"));
  EXPECT_EQ(first->OwnMesh(), own) << "once its own, it stays";
  own->SetColors(std::vector<Color>(4, Color::Black()));
  EXPECT_TRUE(second->sharedMesh->Colors().empty());
  EXPECT_TRUE(Mesh::Primitive("Quad")->Colors().empty());
  EXPECT_THROW(Mesh::Primitive("Teapot"), Error);
}

TEST_F(Meshes, ALitCubeIsShadedByFace) {
  SceneObject::Create()->AddComponent<Camera>()->GetTransform().SetPosition({0, 0, -5});
  const Ref<SceneObject> cube = SceneObject::Create("Cube");
  cube->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("Cube");
  cube->AddComponent<MeshRenderer>();
  // Turned about two axes, the cube shows three faces at once, each at its own angle to the light.
  // The grid of 7 by 7 samples is there to hit all of them.
  cube->GetTransform().SetEulerAngles({30, 40, 0});
  Step();
  const Pixels screen = Screen::Capture();
  std::set<int> shades;
  for (int x = -60; x <= 60; x += 20) {
    for (int y = -60; y <= 60; y += 20) shades.insert(At(screen, x, y).r);
  }
  EXPECT_GE(shades.size(), 3u) << "three faces in three shades of white";
  EXPECT_EQ(At(screen, 400, 0), (Color32{0, 0, 0, 255}));
}

TEST_F(Meshes, ASkinnedMeshFollowsItsBones) {
  const auto mesh = Mesh::Primitive("Quad")->Clone();
  // The left corners follow the first bone, the right ones the second; a missing third leaves its vertex alone.
  mesh->boneWeights = {{{0, 0, 0, 0}, {1, 0, 0, 0}},
                       {{0, 0, 0, 0}, {1, 0, 0, 0}},
                       {{1, 2, 0, 0}, {0.5f, 0.5f, 0, 0}},
                       {{1, 0, 0, 0}, {1, 0, 0, 0}}};
  const Ref<SceneObject> left = SceneObject::Create("Left");
  const Ref<SceneObject> right = SceneObject::Create("Right");
  const Ref<SkinnedMeshRenderer> skin =
      SceneObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>([&](SkinnedMeshRenderer& s) {
        s.sharedMesh = mesh;
        s.bones = {left->GetTransform(), right->GetTransform(), nullptr};
      });
  // Vertex 3 starts at (0.5, -0.5) and moves up 2 with its bone. Vertex 2 starts at (0.5, 0.5)
  // with half its weight on the missing bone: half of 2.5 plus half of 0.5 gives 1.5. The quarter
  // turn takes vertex 0 from (-0.5, -0.5) to (0.5, -0.5).
  right->GetTransform().SetPosition({0, 2, 0});
  left->GetTransform().SetEulerAngles({0, 0, 90});
  const auto bent = skin->Bake();
  EXPECT_TRUE(IsNear(bent->Positions()[3], Vector3(0.5f, 1.5f, 0))) << "moved up with its bone";
  EXPECT_TRUE(IsNear(bent->Positions()[2], Vector3(0.5f, 1.5f, 0))) << "half with its bone, half staying";
  EXPECT_TRUE(IsNear(bent->Positions()[0], Vector3(0.5f, -0.5f, 0))) << "turned about the first bone";
  EXPECT_TRUE(IsNear(mesh->Positions()[3], Vector3(0.5f, -0.5f, 0))) << "the shared mesh is left alone";
}

TEST_F(Meshes, AParticleEmitterBurstsEmitsAtItsRateAndLetsParticlesDie) {
  PixelCamera();
  const Ref<ParticleEmitter> emitter =
      SceneObject::Create("Sparks")->AddComponent<ParticleEmitter>([](ParticleEmitter& e) {
        e.burst = 5;
        e.rate = 10;
        // Both components are equal, which leaves no spread in the lifetime and makes the counts
        // below predictable.
        e.lifetime = Vector2(0.55f);
        e.size = Vector2(40);
        e.speed = Vector2(0);
        e.duration = 10;
        e.colors = {{1, 1, 0, 1}};
        e.endColor = Color::White();
      });
  // After half a second there are 5 from the burst and about 10 * 0.5 from the rate. After a full
  // second the burst is older than 0.55, and about 5 of the steady ones remain. The tolerance of 1
  // covers particles born or dying at a frame's edge.
  Advance(0.5);
  EXPECT_NEAR(emitter->ParticleCount(), 10, 1);
  EXPECT_EQ(At(Screen::Capture(), 0, 0), (Color32{255, 255, 0, 255}));
  Advance(0.5);
  EXPECT_NEAR(emitter->ParticleCount(), 5, 1) << "the burst has died";
  emitter->maxParticles = 7;
  emitter->Emit(100);
  EXPECT_EQ(emitter->ParticleCount(), 7);
  emitter->Stop();
  // Stopping ends the supply but lets living particles run out; one second is longer than any of
  // them lasts.
  Advance(1);
  EXPECT_EQ(emitter->ParticleCount(), 0);

  // Particles in world space stay where they were thrown when their emitter moves; the others go with it.
  for (const bool inWorld : {true, false}) {
    emitter->inWorldSpace = inWorld;
    emitter->Clear();
    emitter->GetTransform().SetPosition({});
    // The particle has to be thrown before the emitter moves. The emitter is stopped, so this is
    // the one particle on screen, and its full red channel tells it from the black background.
    emitter->Emit(1);
    emitter->GetTransform().SetPosition({300, 0, 0});
    Step();
    const Pixels screen = Screen::Capture();
    EXPECT_EQ(At(screen, 0, 0).r == 255, inWorld) << inWorld;
    EXPECT_EQ(At(screen, 300, 0).r == 255, !inWorld) << inWorld;
  }

  // An endless rate has to end at the limit of 7 set above; a lifetime of 5 makes sure that none
  // dies within the 0.1 seconds.
  emitter->rate = INFINITY;
  emitter->lifetime = Vector2(5);
  emitter->Play();
  Advance(0.1);
  EXPECT_EQ(emitter->ParticleCount(), 7) << "as many as it may have, and no more";
}

}  // namespace
