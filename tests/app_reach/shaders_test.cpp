#include "kiln/assets/asset_source.h"
#include "kiln/assets/resources.h"
#include "kiln/graphics/draw.h"
#include "kiln/graphics/materials/material.h"
#include "kiln/graphics/materials/shader.h"
#include "kiln/graphics/rendering.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;

using BuiltInShaders = test::GraphicsTest;

/// Each shader that the app ships compiles on the graphics side and draws: one that did not would only say so once,
/// the first time a child's game drew with it.
TEST_F(BuiltInShaders, EachOneCompilesAndDraws) {
  PixelCamera();
  auto drawn = std::make_shared<std::shared_ptr<Material>>();
  Rendering::AddOverlaySource([drawn](DrawQueue& queue) {
    if (!*drawn) return;
    DrawStyle style;
    style.material = drawn->get();
    const Vertex corners[4] = {{{590, 310, 0}}, {{590, 410, 0}}, {{690, 410, 0}}, {{690, 310, 0}}};
    queue.AddQuad({}, style, corners);
  });
  int shaders = 0;
  for (const std::string& path : Resources::Source()->Paths()) {
    if (!path.ends_with(".shader")) continue;
    const std::shared_ptr<Shader> shader = Resources::Source()->TryLoad<Shader>(path);
    ASSERT_TRUE(shader) << path;
    *drawn = Material::Create(shader->shaderName);
    ASSERT_TRUE(*drawn && (*drawn)->shader) << path;
    Step();
    Screen::Capture();
    EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << path;
    ++shaders;
  }
  EXPECT_GE(shaders, 18) << "the built-in shaders are found";
}

}  // namespace
