/*
 * Checks the text format of shaders and the pixels that materials made from them leave behind.
 * Parsing is tested on strings alone. A drawing test puts a quad into the overlay with a material,
 * often one made by name from a shader file it has just written; Step then renders the frame and
 * Screen::Capture reads it back. An overlay quad is drawn again in the later steps of its test.
 * The test of passes blits into a small render texture instead.
 */
#include "kiln/graphics/draw.h"
#include "kiln/graphics/rendering.h"
#include "kiln_graphics/graphics_test.h"

namespace {

using namespace kiln;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

/// A shader that paints a colour chosen by a keyword, with the state lines given.
std::string Painter(std::string_view name, std::string_view state = "") {
  // The doubled braces come out single, as fmt reads single ones as places to fill. An empty state
  // leaves a blank line in the pass, which the parser has to accept.
  return fmt::format(R"(shader {}
queue 3000
pass
{}
vertex
void main() {{ gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0); }}
fragment
out vec4 fragColor;
uniform vec4 _Paint;
void main() {{
#ifdef RED
  fragColor = vec4(1.0, 0.0, 0.0, 1.0);
#else
  fragColor = _Paint;
#endif
}}
)",
                     name, state);
}

class Shaders : public test::GraphicsTest {
 protected:
  /// Draws a quad over the centre of the screen, 100 pixels across, in the overlay.
  void DrawOverCentre(std::shared_ptr<Material> material, std::optional<StencilState> stencil = {},
                      bool writesColor = true, Vector2 offset = {}) {
    // The lambda runs later, while a frame is drawn, so it copies what it needs. Its copy of the
    // shared pointer keeps the material alive behind the plain pointer in the style.
    Rendering::AddOverlaySource([=](DrawQueue& queue) {
      DrawStyle style;
      style.material = material.get();
      style.stencil = stencil;
      style.writesColor = writesColor;
      const Vector2 c = Vector2(kWidth / 2.0f, kHeight / 2.0f) + offset;
      const Vertex corners[4] = {
          {{c.x - 50, c.y - 50, 0}}, {{c.x - 50, c.y + 50, 0}}, {{c.x + 50, c.y + 50, 0}}, {{c.x + 50, c.y - 50, 0}}};
      queue.AddQuad({}, style, corners);
    });
  }
};

TEST_F(Shaders, ABadFileIsRefusedWithItsLine) {
  const struct {
    std::string_view text;
    std::string_view complaint;
  } kCases[] = {
      {"pass\nvertex\nx\nfragment\ny\n", "begins with the line \"shader Name\""},
      {"shader A\n", "has no pass"},
      {"shader A\npass\nvertex\nx\n", "needs a vertex and a fragment"},
      {"shader A\nblend One Zero\n", "line 2: \"blend\" belongs in a pass"},
      {"shader A\nvertex\nx\n\n", "line 2: \"vertex\" belongs in a pass"},
      {"shader A\npass\nblend One Twice\n", "line 3: \"Twice\" is no blend factor"},
      {"shader A\nqueue 99999\n", "line 2"},
      {"shader A\npass\nwobble on\n", "line 3: \"wobble\" means nothing here"},
      {"shader A\nnumber _X 1 2 3 4 5\n", "line 2"},
  };
  for (const auto& bad : kCases) {
    try {
      Shader::Parse(bad.text);
      ADD_FAILURE() << bad.text;
    } catch (const Error& failure) {
      EXPECT_THAT(failure.what(), testing::HasSubstr(std::string(bad.complaint))) << bad.text;
    }
  }
  const auto good =
      Shader::Parse(Painter("Test/Good", "blend [_Src] OneMinusSrcAlpha // from the material\nstencil Equal 3 Keep"));
  ASSERT_EQ(good->passes.size(), 1u);
  EXPECT_EQ(good->queue, 3000);
  // A name in brackets is kept as a property to look up in the material, while a plain factor goes
  // straight into the state.
  EXPECT_EQ(good->passes[0].blendProperties[0], "_Src");
  EXPECT_EQ(good->passes[0].state.destination, BlendFactor::kOneMinusSrcAlpha);
  EXPECT_EQ(good->passes[0].state.stencil, (StencilState{Comparison::kEqual, 3, StencilAction::kKeep}));
  EXPECT_EQ(Shader::Parse(Painter("Test/Two  Words", ""))->shaderName, "Test/Two  Words") << "the rest of the line";
}

TEST_F(Shaders, AMissingOrBrokenShaderIsLoggedOnceAndDrawsNothing) {
  // The extra line lands at the end of the fragment source. The file still parses, so the material
  // gets a shader, and the fault comes out when it is drawn.
  folder.Write("resources/Shaders/broken.shader", Painter("Test/Broken", "") + "\nthis is not GLSL;\n");
  EXPECT_EQ(Shader::Find("Test/Nowhere"), nullptr);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("no shader \"Test/Nowhere\"")));

  PixelCamera({0, 0, 1, 1});
  const auto material = Material::Create("Test/Broken");
  ASSERT_TRUE(material->shader);
  DrawOverCentre(material);
  Step(3);
  EXPECT_EQ(At(Screen::Capture(), 0, 0), kBlue);
  EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("\"Test/Broken\" draws nothing")));
}

TEST_F(Shaders, KeywordsBlendFactorsAndPropertiesComeFromTheMaterial) {
  folder.Write("resources/Shaders/painter.shader", Painter("Test/Painter", "blend [_Src] [_Dst]"));
  PixelCamera({0, 0, 1, 1});
  const auto material = Material::Create("Test/Painter");
  material->SetColor("_Paint", {0, 1, 0, 0.25f});
  material->SetFloat("_Src", static_cast<float>(BlendFactor::kOne));
  material->SetFloat("_Dst", static_cast<float>(BlendFactor::kZero));
  DrawOverCentre(material);
  Step();
  EXPECT_EQ(At(Screen::Capture(), 0, 0), (Color32{0, 255, 0, 255})) << "replaced, opaque";

  material->SetFloat("_Src", static_cast<float>(BlendFactor::kOne));
  material->SetFloat("_Dst", static_cast<float>(BlendFactor::kOne));
  // One and One add up: green (0, 255, 0) over the blue background (0, 0, 255) gives (0, 255,
  // 255).
  Step();
  EXPECT_EQ(At(Screen::Capture(), 0, 0), (Color32{0, 255, 255, 255})) << "added";

  material->SetKeyword("RED", true);
  Step();
  EXPECT_EQ(At(Screen::Capture(), 0, 0), (Color32{255, 0, 255, 255}));

  // Neither value fits an integer, and casting such a float is undefined in C++, so both must be
  // brought into the range of the factors before a cast.
  material->SetFloat("_Src", NAN);
  material->SetFloat("_Dst", 1e30f);
  EXPECT_EQ(material->StateOf(0).source, BlendFactor::kZero) << "nonsense is the first factor";
  EXPECT_EQ(material->StateOf(0).destination, BlendFactor::kOneMinusDstColor) << "or the last";
  EXPECT_THROW(material->SetKeyword("NOT A NAME", true), Error);
}

TEST_F(Shaders, AStencilMaskLetsThroughOnlyWhatLiesInsideIt) {
  folder.Write("resources/Shaders/masked.shader", Painter("Test/Masked", "stencil [_Test] 1 Keep"));
  PixelCamera();
  const auto red = std::make_shared<Material>(*Material::ForSprites());
  red->SetMainColor({1, 0, 0, 1});
  // The mask covers the left half of the picture below it, and writes no colour.
  DrawOverCentre(Material::ForSprites(), StencilState{Comparison::kAlways, 1, StencilAction::kReplace}, false,
                 {-50, 0});
  // The mask spans -100 to 0 from the centre and this quad -50 to 50, so red passes the test from
  // -50 to 0. It has to be drawn after the mask, whose stencil value it compares with.
  DrawOverCentre(red, StencilState{Comparison::kEqual, 1, StencilAction::kKeep});
  Step();
  const Pixels screen = Screen::Capture();
  EXPECT_EQ(At(screen, -25, 0), kRed);
  EXPECT_EQ(At(screen, 25, 0), kBlack);
  EXPECT_EQ(At(screen, -75, 0), kBlack) << "the mask itself is not drawn";

  // A mask from the shader's own state, whose test a material chooses.
  const auto outside = Material::Create("Test/Masked");
  // The mask and the red quad are drawn again in this frame, so the stencil holds 1 left of the
  // centre. NotEqual lets blue through from 0 to 50 and leaves the red alone.
  outside->SetFloat("_Test", static_cast<float>(Comparison::kNotEqual));
  outside->SetColor("_Paint", {0, 0, 1, 1});
  DrawOverCentre(outside, std::nullopt, true, {0, 0});
  Step();
  const Pixels masked = Screen::Capture();
  EXPECT_EQ(At(masked, -25, 0), kRed);
  EXPECT_EQ(At(masked, 25, 0), kBlue);
}

TEST_F(Shaders, EveryPassIsDrawnInTurn) {
  folder.Write("resources/Shaders/twice.shader", R"(shader Test/Twice
pass
vertex
void main() { gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0); }
fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.5, 0.0, 0.0, 1.0); }
pass
blend One One
vertex
void main() { gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0); }
fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 1.0, 1.0); }
)");
  const auto target = std::make_shared<RenderTexture>(4, 4);
  const auto material = Material::Create("Test/Twice");
  Draw::Blit(nullptr, target, material.get());
  // The first pass leaves red at 0.5 * 255, rounded to 128; the second adds blue, and the summed
  // alpha stops at 255.
  EXPECT_EQ(target->Snapshot().At(1, 1), (Color32{128, 0, 255, 255}));
  // Blue is back at 0 because the first pass has no blend line and replaces what the blit before
  // it left.
  Draw::Blit(nullptr, target, material.get(), 0);
  EXPECT_EQ(target->Snapshot().At(1, 1), (Color32{128, 0, 0, 255})) << "the first pass alone";
}

}  // namespace
