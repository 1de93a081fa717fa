/*
 * Checks that the effect components can be created from JSON scene templates and used from
 * scripts. The first test spawns an object for each row of a table, then reads the given setting
 * back through a script by the object's name. The second spawns three effects, lets a frame pass
 * and runs one script that calls their methods, adds and removes event handlers and returns a few
 * properties as text.
 */
#include "support/engine_test.h"

namespace {

using namespace kiln;

class EffectsInScenes : public test::EngineTest {};

/// Every effect can be placed in a scene with its settings, and scripts see those settings.
TEST_F(EffectsInScenes, EachComponentTakesItsSettingsFromATemplate) {
  const struct {
    std::string_view component;
    std::string_view field;
    // Pasted into the template as it stands, so a string value must carry its own quotes.
    std::string_view json;
    // The text that tostring gives in the script: a fractional field set to 2 reads "2.0", a
    // whole-number field set to 4 reads "4", and null reads "nil".
    std::string_view seen;
  } kCases[] = {
      {"Paint", "brushScale", "2", "2.0"},
      {"PMDrawingboard", "Linegap", "4", "4"},
      {"PMScratch", "DieoutTime", "0.5", "0.5"},
      {"PMSpriteSheet", "TileX", "3", "3"},
      {"Water", "TileWidth", "4", "4"},
      {"PMCuttingTool", "CutForce", "7", "7.0"},
      {"PMFluidWave", "Precision", "6", "6"},
      {"PMJellyObject", "JSpring", "20", "20.0"},
      {"SpringSkeleton", "DragScale", "0.5", "0.5"},
      {"IKCCD", "IterationNum", "3", "3"},
      {"IKAnim", "Weight", "2", "2.0"},
      {"IKLookAt", "AngleLimit", "30", "30.0"},
      {"DynamicAsset", "targetPath", "\"\"", ""},
      {"SkeletonAttachmentChange", "skeleton", "null", "nil"},
      {"SkeletonAttachmentChange2", "skeleton", "null", "nil"},
      {"SetTextureScript", "", "", ""},
  };
  for (const auto& c : kCases) {
    // The comma is part of the fragment, so a row without a field still gives valid JSON. The
    // first row becomes {"type": "Paint", "brushScale": 2}.
    const std::string fields = c.field.empty() ? "" : fmt::format(R"(, "{}": {})", c.field, c.json);
    const Ref<SceneObject> object =
        Spawn(fmt::format(R"({{"name": "Effect", "components": [{{"type": "{}"{}}}]}})", c.component, fields));
    ASSERT_TRUE(object) << c.component;
    // Such a row only shows that the component can be spawned. It also skips the removal below, so
    // it must stay last, or a later Find could meet its object.
    if (c.field.empty()) continue;
    EXPECT_EQ(
        Eval(fmt::format("return tostring(SceneObject.Find('Effect'):GetComponent({}).{})", c.component, c.field)),
        c.seen)
        << c.component;
    // Gone before the next round, because the objects share the name that Find looks for.
    object->DestroyNow();
  }
  TakeErrors();  // the components that need more of their object say so
}

/// Scripts reach the effects' operations, properties and events, as a sub-game has no other way in.
TEST_F(EffectsInScenes, ScriptsCallOperationsAndSubscribeToEvents) {
  Spawn(R"({"name": "Fluid", "components": [{"type": "PMFluidWave", "MaxWaveCount": 3}]})");
  Spawn(R"({"name": "Board", "components": [{"type": "PMDrawingboard"}]})");
  Spawn(R"({"name": "Trail", "components": [{"type": "PMScratch"}]})");
  Step();
  // The handler is kept in a local so that Remove gets the same function as Add. The freshly
  // cleared board counts as unfinished at 0.5, which gives the false in the result.
  EXPECT_EQ(Eval(R"(
    local fluid = SceneObject.Find('Fluid'):GetComponent(PMFluidWave)
    fluid:AddWaveInLocalPosition(Vector2(0, 0))
    fluid:AddWaveInLocalPosition(Vector2(1, 0), 5, 1, 3, 0.1, -1, 0.5, 6)
    fluid.BaseHeight = 0.5
    local touched = function() end
    fluid.OnTouch:Add(touched)
    fluid.OnTouch:Remove(touched)
    local board = SceneObject.Find('Board'):GetComponent(PMDrawingboard)
    board:Clear()
    local trail = SceneObject.Find('Trail'):GetComponent(PMScratch)
    trail.OnScratchDragBegin:Add(function() end)
    trail:Clear()
    return tostring(fluid.BaseHeight) .. ' ' .. tostring(board:IsFinishDraw(0.5)) .. ' ' .. tostring(trail.IsEnable))"),
            "0.5 false true");
  TakeErrors();  // the components that need more of their object say so
}

}  // namespace
