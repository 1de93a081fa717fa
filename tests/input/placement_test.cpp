#include "kiln/system/log.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace kiln;

/// A component placed by a scene with one of its fields, and what a script then reads of it.
struct Placed {
  std::string_view component;
  std::string_view script;
  std::string_view expected;
};

// Each component on an object of its own, under a canvas; what needs a camera or a rectangle has one.
constexpr Placed kPlaced[] = {
    {R"({"type": "ForwardEvent", "forwardAll": false, "onDrag": true})", "c.forwardAll, c.onDrag, c.onDrop",
     "false,true,false"},
    {R"({"type": "UiEventDelegate", "PixelTouchBeginPos": [3, 4]})", "c.PixelTouchBeginPos.y", "4.0"},
    {R"({"type": "DragScrollRect"})", "c.scrollRect == nil", "true"},
    {R"({"type": "SafeAreaUi", "ConformX": false, "Sim": "iPhoneX"})", "c.ConformX, c.ConformY, c.Sim", "false,true,1"},
    {R"({"type": "GameViewAnchor", "anchorPostion": "Center", "ConformY": false})", "c.anchorPostion, c.ConformY",
     "8,false"},
    {R"({"type": "UiAnchor", "side": "Top"})", "c.side", "3"},
    {R"({"type": "UiAnchorFitNotchScreen", "maxSafeAreaRatio": 2.5})", "c.maxSafeAreaRatio, c.referenceResolution.x",
     "2.5,1366.0"},
    {R"({"type": "AdjustCameraSizeByReferenceResolution", "matchWidth": true})", "c.matchWidth", "true"},
    {R"({"type": "SortLayerHelperScript", "layerName": "Top", "layerValue": 3})", "c.LayerName, c.LayerValue", "Top,3"},
    {R"({"type": "PageView", "pageDamp": 0.5, "autoInit": false})",
     "c.pageDamp, c.autoInit, c.totalPage, c:HasNextPage(), c:HasPrevPage()", "0.5,false,0,false,false"},
    {R"({"type": "PageIndicator", "space": 4, "interactive": false})", "c.space, c.interactive", "4.0,false"},
    {R"({"type": "CloneObject", "cloneDuration": 0.5, "hideList": ["A/B"]})", "c.cloneDuration, c.hideList[1]",
     "0.5,A/B"},
    {R"({"type": "TouchEventTrigger", "dragOutSensitivity": 2, "allowOverlapMultiFinger": true})",
     "c.dragOutSensitivity, c.allowOverlapMultiFinger, c:IsDragOut(-180, 180)", "2.0,true,false"},
    {R"({"type": "MultiFingerGesture", "maxScale": [2, 3, 4], "rotateEnabled": false})",
     "c.maxScale.y, c.rotateEnabled", "3.0,false"},
    {R"({"type": "PMGestureProcessor", "UIObstacle": false})", "c.UIObstacle", "false"},
    {R"({"type": "PMCameraMoveZoom", "MinCameraDis": 5, "GroundRegionPolys": [[0, 0], [1, 0], [0, 1]]})",
     "c.MinCameraDis, #c.GroundRegionPolys", "5.0,3"},
    {R"({"type": "PMDragRigidBody", "Spring": 2, "DragForceMode": "Force"})", "c.Spring, c.DragForceMode", "2.0,0"},
    {R"({"type": "SpriteDrag", "backEffect": "TweenScale", "triggerType": "Range", "onDropMethodName": "Landed"})",
     "c.backEffect, c.triggerType, c.onDropMethodName, c.onHoverMethodName, c.canDrag, c.isDragging",
     "3,2,Landed,OnHover,true,false"},
    {R"({"type": "ScrollPositionController", "snapDuration": 0.5})", "c.snapDuration", "0.5"},
    {R"({"type": "FloatingImage", "preserveAspect": true})", "c.preserveAspect, c.OnAdhereLeft == nil", "true,true"},
    {R"({"type": "SwitchObjectByLanguage"})",
     "SwitchObjectByLanguage.GetLanguage() ~= nil, c:GetTargetLanguageObject('Art') == nil", "true,true"},
    {R"({"type": "ColliderEventTriggerListener"})", "c.OnClick ~= nil", "true"},

};

class PlacementTest : public test::EngineTest, public testing::WithParamInterface<Placed> {};

TEST_P(PlacementTest, AComponentPlacedWithItsFieldsIsWhatScriptsRead) {
  const Placed& placed = GetParam();
  const Ref<SceneObject> object = Spawn(fmt::format(R"({{"name": "Root", "components": [{{"type": "Canvas"}}],
      "children": [{{"name": "Placed", "components": [{{"type": "UiRect", "sizeDelta": [100, 100]}},
        {{"type": "Camera"}}, {{"type": "PhysicsBody"}}, {}]}}]}})",
                                                    placed.component))
                                      ->GetTransform()
                                      .Child(0)
                                      .Object();
  Step();
  ASSERT_TRUE(object);
  Lua().Globals().Set("placed", object);
  const std::string_view typeKey = R"("type": ")";
  const size_t from = placed.component.find(typeKey) + typeKey.size();
  const std::string_view type = placed.component.substr(from, placed.component.find('"', from) - from);
  EXPECT_EQ(Eval(fmt::format("local c = placed:GetComponent({}); return {}", type, placed.script)), placed.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryComponent, PlacementTest, testing::ValuesIn(kPlaced));

}  // namespace
}  // namespace plumwick
