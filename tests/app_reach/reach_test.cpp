/*
 * Runs short Lua chunks in a live test engine and compares the text of what they return with the
 * text expected, to prove which of the host's classes scripts can reach and which they cannot. One
 * test drives a hand-written table of chunks; two more build their chunks from the reflection
 * data, so a newly exported class is covered without a new row. The last one checks hand-written
 * names that must be absent. Chunks go through Eval, which throws kiln::Error when a script fails,
 * while errors that are merely logged gather until TakeErrors collects them.
 */
#include "kiln/reflect/class_info.h"
#include "support/engine_test.h"

namespace {

using ReachTest = test::EngineTest;

// One row of the table below. The type is only a label for failure messages, since the chunk
// itself names the classes it uses; that is why the last row can carry a description there instead
// of a class.
struct Case {
  std::string_view type;
  // Must end in a return; when it returns several values, they reach the answer in order, joined
  // by commas without spaces.
  std::string_view chunk;
  // Compared as a whole, so number formats count: a Mass set to 2 reads back as 2.0, while a
  // TileWidth set to 2 reads back as 2.
  std::string_view answer;
  std::string_view error = {};  ///< What the call logs, as it should with what the script gave it.
};

/// A sample of the members of each class that sub-game scripts use, called as a script would, on objects that the
/// script makes itself: the class is a global, its members have the names that scripts are written against, and they
/// work through the real engine.
TEST_F(ReachTest, ScriptsMakeAndDriveEachClass) {
  // Expected numbers are written as Lua prints them. A cloneDuration of 0.2 held in single
  // precision is 0.2000000029802322 once widened to a double, and 14 significant digits of that
  // give 0.20000000298023. A default changed in the engine therefore needs its row changed too.
  // The closing PaintMode == nil shows that a nested enumeration is reached through its class, as
  // Paint.Mode, and has no flattened global besides.
  const Case kCases[] = {
      {"LuaBehaviour", R"(
        local b = SceneObject('Scripted'):AddComponent(LuaBehaviour)
        b:SetScript('LuaScripts/NoSuch.lua.txt')
        return b.luaScript == nil, b:GetTable() == nil, b.sceneObject:GetComponent(LuaBehaviourBase) == b)",
       "true,true,true", "your script path is error"},
      {"MeshRenderer", R"(
        local o = SceneObject('Mesh')
        o:AddComponent(MeshFilter)
        local r = o:AddComponent(MeshRenderer)
        return o:GetComponent(MeshRenderer) == r, r.enabled)",
       "true,true"},
      {"PhysicsRaycaster", R"(
        local o = SceneObject('Eye')
        return type(o:AddComponent(PhysicsRaycaster).eventMask), type(o:AddComponent(PhysicsRaycaster2D).eventMask))",
       "number,number"},
      {"GameDownloader", R"(
        local d = SceneObject('Down'):AddComponent(GameDownloader)
        d.GamePackName = 'castle'
        return d.GamePackName, d.IsDone, d.IsDownload, d.IsFailed, d.CurrentProgress, d.TotalSize)",
       "castle,false,false,false,0.0,0"},
      {"PackageDownloader", R"(
        local d = SceneObject('Pack'):AddComponent(PackageDownloader)
        return d.IsDone, d.IsFailed, d.ErrorCode)",
       "false,false,0"},
      {"BackgroundResManager", "return BackgroundResManager.HasTaskToRun()", "false"},
      {"ZNApplication", "return ZNApplication.AppInstance == nil", "true"},
      {"MultiFingerGesture", R"(
        local g = SceneObject('Hand'):AddComponent(MultiFingerGesture)
        g.minScale = Vector3(0.5, 0.5, 0.5)
        g.zoomEnabled = false
        g:Break()
        return g.minScale, g.zoomEnabled, g.maxScale)",
       "(0.5, 0.5, 0.5),false,(10, 10, 10)"},
      {"PMCameraMoveZoom", R"(
        local o = SceneObject('Rig')
        o:AddComponent(Camera)
        local c = o:AddComponent(PMCameraMoveZoom)
        c.CanZoom = false
        c:Pause()
        c:Play(false)
        return c.CanZoom, c.MinCameraDis <= c.MaxCameraDis)",
       "false,true"},
      {"PMDragRigidBody", R"(
        local d = SceneObject('Crate'):AddComponent(PMDragRigidBody)
        d.Spring = 50
        return d.Spring, d.isDragging)",
       "50.0,false"},
      {"SpriteDrag", R"(
        local s = SceneObject('Sticker'):AddComponent(SpriteDrag)
        s:SetDefaultPosition()
        return s.canDrag, s.isDragging)",
       "true,false"},
      {"CloneObject", R"(
        local c = SceneObject('Cloner'):AddComponent(CloneObject)
        return c.clone == nil, c.cloneDuration)",
       "true,0.20000000298023"},
      {"SortLayerHelperScript", R"(
        local s = SceneObject('Layers'):AddComponent(SortLayerHelperScript)
        s.LayerName = 'Default'
        s.LayerValue = 3
        s:ResetValue()
        return s.LayerName, s.LayerValue)",
       "Default,3"},
      {"UiEventDelegate", R"(
        local u = SceneObject('Relay'):AddComponent(UiEventDelegate)
        local clicks = 0
        u.OnSingleClick:Add(function() clicks = clicks + 1 end)
        u:OnClick()
        return clicks)",
       "1"},
      {"IKAnim", R"(
        local ik = SceneObject('Arm'):AddComponent(IKAnim)
        ik.Weight = 0.5
        return ik.Weight, ik.IterationNum)",
       "0.5,1"},
      {"PMJellyObject", R"(
        local j = SceneObject('Jelly'):AddComponent(PMJellyObject)
        j.Mass = 2
        return j.Mass, PMJellyObject.s_main_point_name)",
       "2.0,MainPoint"},
      {"Water", R"(
        local w = SceneObject('Pond'):AddComponent(Water)
        w.TileWidth = 2
        return w.TileWidth)",
       "2", "needs a MeshRenderer"},
      {"HotfixInfo", "local h = HotfixInfo() h.url = 'http://x/fix.zip' return h.url, h.luaCmd", "http://x/fix.zip,"},
      {"SceneInjections", "return #SceneObject('Vars'):AddComponent(SceneInjections).variables", "0"},
      {"UiTools", "return UiTools.UICamera() == nil", "true"},
      {"GameResourceManager", "return GameResourceManager.CheckIsSceneReady('NoSuchScene')", "false"},
      {"CamDeviceController", R"(
        local c = SceneObject('Cam'):AddComponent(CamDeviceController)
        c:HideWebCamera()
        return c.webcamTexture == nil)",
       "true"},
      {"ColliderEventTriggerListener", R"(
        local o = SceneObject('Box')
        local l = ColliderEventTriggerListener.Get(o)
        return l == ColliderEventTriggerListener.Get(o))",
       "true"},
      {"GeneralScrollView", "return SceneObject('List'):AddComponent(GeneralScrollView).cellCount", "0",
       "no cell template"},
      {"LaunchSceneScript", "return SceneObject('Launch'):AddComponent(LaunchSceneScript).HealthText == nil", "true"},
      {"ConsoleLogWindow", R"(
        local w = SceneObject('Log'):AddComponent(ConsoleLogWindow)
        w:SetVisible(false)
        return w.m_IsVisible)",
       "false"},
      {"LuaBehaviourMain", "return SceneObject('Main'):AddComponent(LuaBehaviourMain):Native_Callback('x')", ""},
      {"FiveStarRateScript", R"(
        local f = SceneObject('Rate'):AddComponent(FiveStarRateScript)
        f.url = 'market://details?id=x'
        return f.url)",
       "market://details?id=x"},
      {"EmbededMoreGameScript", "return #EmbededMoreGameScript.GetAllVisibleScripts()", "0"},
      {"ScrollPositionController", R"(
        local s = SceneObject('Scroller'):AddComponent(ScrollPositionController)
        s.dataCount = 5
        s:JumpTo(2)
        return s.position)",
       "2.0"},
      {"ForwardEvent", R"(
        local target = SceneObject('Target')
        local heard = 0
        target:AddComponent(Button).onClick:Add(function() heard = heard + 1 end)
        local f = SceneObject('Forward'):AddComponent(ForwardEvent)
        f.target = target
        f.onPointerClick = true
        f:OnPointerClick(PointerEvent())
        return heard)",
       "1"},
      {"SpringBone", "local b = SpringBone() b.Stiffness = 0.5 return b.Stiffness, SpringCollider().Radius", "0.5,0.5"},
      {"AppResInfo", "local a = AppResInfo() a.version = 3 return a.version, MoreGameEntryData().roundAngle", "3,0"},
      {"GameStateInfo", R"(
        local g = GameStateInfo()
        g.gameName = 'castle'
        local heard = ''
        g.OnGameStateChangeCallback:Add(function(name) heard = name end)
        g:SetGameState(2)
        return g:GetGameState(), heard)",
       "2,castle"},
      {"GameViewAnchor", "return SceneObject('Anchor'):AddComponent(GameViewAnchor).ConformX", "true"},
      {"SkeletonAttachmentChange2",
       "return SceneObject('Doll'):AddComponent(SkeletonAttachmentChange2).skeleton == nil", "true"},
      {"enumerations of a class", R"(
        return Paint.Mode.Scratch, IKProcessor.IKTailType.Position, GameDownloader.emState.Completed,
               PackageDownloader.emState.Failed, ExtendResInfo.UpdateType.Delete, SpriteDrag.TriggerType.Circle,
               SpriteDrag.DragBackEffect.TweenPosition, UiAnchor.Side.Top, GameViewAnchor.GameViewAnchorPos.Center,
               ZNApplication.MoreGameEvent.Selected, PaintMode == nil)",
       "2,1,6,4,1,1,2,3,8,2,true"},
  };
  // The rows share one engine, and the loop destroys nothing between them, so a chunk should find
  // its objects through its own locals and not by a search of the scene. The checks are EXPECT and
  // not ASSERT, which lets the rows after a failed one still run.
  for (const Case& c : kCases) {
    // A chunk that throws fails its own row only; uncaught, the error would end the test there and
    // leave the later rows untried.
    try {
      EXPECT_EQ(Eval(c.chunk), c.answer) << c.type;
    } catch (const kiln::Error& error) {
      ADD_FAILURE() << c.type << ": " << error.what();
    }
    // Taken after the try block, so it happens even when the chunk threw. Otherwise the errors
    // that one row expects, such as the Water row's, would be counted against the next row, which
    // expects none.
    const std::vector<std::string> errors = TakeErrors();
    // A row that names no error demands a silent call: one logged error fails it even if the
    // answer is right.
    if (c.error.empty()) {
      EXPECT_THAT(errors, testing::IsEmpty()) << c.type;
    } else {
      // A part of one message is enough, and further errors beside it are accepted.
      EXPECT_THAT(errors, testing::Contains(testing::HasSubstr(std::string(c.error)))) << c.type;
    }
  }
}

/// Every exported component can be added by a script under its global name, and every exported record that has a
/// constructor of no arguments can be made by one; a component added so is found on its object.
TEST_F(ReachTest, ScriptsAddEachComponentAndMakeEachRecord) {
  // True for a call with empty parentheses: either there are no parameters, or each has a default.
  // The sizes are compared first because two parameters with a single default listed still need an
  // argument.
  const auto TakesNothing = [](const kiln::Function& f) {
    return f.parameters.empty() || (f.defaults.size() == f.parameters.size() &&
                                    std::ranges::all_of(f.defaults, [](const auto& d) { return d.has_value(); }));
  };
  const kiln::ClassInfo& component = kiln::ClassOf<kiln::Component>();
  for (const kiln::ClassInfo* type : kiln::AllClasses()) {
    if (!type->isExported) continue;
    std::string chunk;
    // A component class without createEntity is not tried, as there is nothing to make it with.
    if (type->createEntity && type->IsA(component)) {
      // In Lua == binds tighter than and, so this reads as isAlive and (found == c): the answer is
      // true only if the component is alive and the lookup by its class gives back the very same
      // one.
      chunk = fmt::format(
          "local c = SceneObject('Added'):AddComponent({0}) return c.isAlive and c.sceneObject:GetComponent({0}) == c",
          type->name);
    } else if (type->category == kiln::ClassInfo::Category::kRecord &&
               std::ranges::any_of(type->constructor.overloads, TakesNothing)) {
      // For a constructor whose parameters all have defaults, this also shows that the script
      // binding fills them in.
      chunk = fmt::format("return {}() ~= nil", type->name);
    } else {
      // Exported types that are neither, such as enumerations or records that need arguments, are
      // left to EachExportedNameIsReachable.
      continue;
    }
    try {
      EXPECT_EQ(Eval(chunk), "true") << type->name;
    } catch (const kiln::Error& error) {
      ADD_FAILURE() << type->name << ": " << error.what();
    }
    TakeErrors();  // what a component lacks on a bare object, it says
    // Gives the new component a frame to run in. Nothing here destroys the objects, so later
    // frames run with those added earlier still in the scene. What this frame logs is taken in the
    // next round and not checked.
    Step();
  }
}

/// Every exported class, enumeration and namespace is a table that scripts reach by its name: a global, or for a
/// name such as "Paint.Mode" a member of its class's table.
TEST_F(ReachTest, EachExportedNameIsReachable) {
  for (const kiln::ClassInfo* type : kiln::AllClasses()) {
    if (!type->isExported) continue;
    // A missing plain name answers nil and fails the comparison. For Paint.Mode a missing Paint
    // makes the chunk itself fail, and with no catch here that error ends the test. A class that
    // scripts call like a function still answers table, since Lua makes tables callable through
    // their metatable.
    EXPECT_EQ(Eval(fmt::format("return type({})", type->name)), "table") << type->name;
  }
}

/// What the host keeps to itself is no global, and no member of the class that scripts see.
TEST_F(ReachTest, WhatTheHostKeepsToItselfStaysOutOfReach) {
  // Spell these exactly as the host does: a global that nobody defines is nil too, so a name that
  // matches no class passes without proving anything.
  const char* const kHiddenClasses[] = {
      "ImageDownloader",     "CameraSnapshot", "EventTriggerListener", "IconTextButton", "ParentControlManager",
      "ParentControlScript", "AbTest",         "AppsFlyerEventHelper", "InitSDK",        "FacebookEventHelper"};
  for (const char* name : kHiddenClasses) EXPECT_EQ(Eval(fmt::format("return {} == nil", name)), "true") << name;
  // Each class named here must itself be exported, because indexing a nil global is an error in
  // Lua. A pair thus shows that the class is there and the member is not.
  const std::pair<std::string_view, std::string_view> kHiddenMembers[] = {
      {"PromoteUIScript", "OpenP2"},
      {"PromoteUIScript", "CreateBanner"},
      {"PromoteUIScript", "CreateTable"},
      {"PromoteUIScript", "Refresh"},
      {"PromoteUIScript", "GetSafeArea"},
      {"PromoteUIScript", "ApplySafeArea"},
      {"DynamicAsset", "CreateSprite"},
      {"DynamicAsset", "LoadImage"},
      {"DynamicAssetManager", "Init"},
      {"OtterbyCSUtils", "IsOldUser"},
      {"CamDeviceController", "CallWebCamera"},
      {"DailyBonusMainScript", "OnVideoPlayed"},
  };
  // The first pair runs as: return PromoteUIScript.OpenP2 == nil. The comparison is made inside
  // the script, so the answer expected is true and not nil.
  for (const auto& [type, member] : kHiddenMembers) {
    EXPECT_EQ(Eval(fmt::format("return {}.{} == nil", type, member)), "true") << type << "." << member;
  }
}

}  // namespace
