/*
 * Calls a table of helpers from Lua and compares the printed results, which checks the script
 * bindings more than the arithmetic. Files, a platform reply and a tagged camera are prepared
 * first, and the folder path and camera become script globals. The cases then run in order in one
 * script state, so objects created by one case may still exist in the next.
 */
#include "bridge/desktop_side.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "support/engine_test.h"

namespace plumwick {
namespace {

using namespace testing;

using ExportsTest = test::EngineTest;

/// Each exported helper that other tests do not already reach from a script, called as a script would.
TEST_F(ExportsTest, EveryHelperAnswersAScript) {
  folder.Write("root/a/x.txt", "");
  folder.Write("shipped/list.plist",
               R"(<?xml version="1.0"?><plist version="1.0"><array><integer>2</integer></array></plist>)");
  // The helper for the temporary folder asks the desktop side under this number and adds the
  // closing slash itself.
  DesktopSide::Get().replies[40] = "/tmp/x";
  const kiln::Ref<kiln::SceneObject> camera = kiln::SceneObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<kiln::Camera>();
  Lua().Globals().Set("root", (folder / "root").string());
  Lua().Globals().Set("camera", camera->GetComponent<kiln::Camera>());
  // Answers are compared as text, so a float prints as "90.0" and an integer as "0". Parentheses
  // around a call keep only its first result where the helper also returns outputs. The file list
  // case expects 2 although the folder holds one file: the first call lists it and the recursive
  // one appends it again to the same list.
  const std::pair<std::string, std::string> cases[] = {
      {"ZNUtils.CalcIncludedAngle(Vector2(1, 0), Vector2(0, 1))", "90.0"},
      {"ZNUtils.CalcIncludedAngle(Vector3(1, 5, 0), Vector3(0, -3, 1))", "90.0"},
      {"ZNUtils.IsPointOnLine(Vector2(5, 5), Vector2(0, 0), Vector2(10, 10))", "0.0"},
      {"ZNUtils.CalcLineIntersection(Vector2(0, 0), Vector2(1, 1), Vector2(0, 1), Vector2(1, 0))", "(0.5, 0.5)"},
      {"ZNUtils.HighPerformanceCos(0)", "1.0"},
      {"ZNUtils.Sqrt(0)", "0.0"},
      {"ZNUtils.Hue2RGB(90)", "RGBA(0.5, 1, 0, 1)"},
      {"ZNUtils.Hue2RGB(90, 0.5)", "RGBA(0.5, 1, 0, 0.5)"},
      {"ZNUtils.RGB2Hue(Color(0, 0, 1, 1))", "240.0"},
      {"ZNUtils.CalcGamaObjectBoundsInWorld(SceneObject('Lone')).size", "(0, 0, 0)"},
      {"ZNUtils.SetShader(SceneObject('Plain'), nil)", ""},
      {"ZNUtils.RandomInt(1)", "0"},
      {"ZNUtils.QueryPositionInScreen(SceneObject('Far')).z", "0.0"},
      {"ZNUtils.QueryDistanceInScreen(SceneObject('A'), SceneObject('B'))", "0.0"},
      {"ZNUtils.GetTemporaryFolderPath()", "/tmp/x/"},
      {"ZNUtils.CreateFileName('img_', 7, '.png')", "img_007.png"},
      {"ZNUtils.CreateFileName('n', 7)", "n007"},
      {"ZNUtils.CheckAvailableSpace() >= 0", "true"},
      {"ZNUtils.IsDirTestPassed(root .. '/Temp', {'/Temp'})", "false"},
      {"ZNUtils.IsDirTestPassed(root, nil)", "true"},
      {"(function() ZNUtils.QueryAllFilePaths(root, false, nil) ZNUtils.RecursionDirToFilePaths(root, false, nil) "
       "return #ZNUtils.s_filePaths end)()",
       "2"},
      {"ZNUtils.ReadDictFloatByKeys({a = {f = 1.5}}, {'a', 'f'})", "1.5"},
      {"ZNUtils.ReadFileAllText(root .. '/a/x.txt', 0)", ""},
      {"ZNUtils.ReadStreamingAssetsPlistArray('list.plist')[1]", "2"},
      {"(ZNUtils.IsScreenPointHitGameObject(Vector3(0, 0, 0), SceneObject('Nothing'), camera, true))", "false"},
      {"ZNUtils.QueryPositionInScreen(SceneObject('Seen'), camera).z", "0.0"},
      {"(ZNUtils.ScreenPointRaycastClosestPoint(Vector3(0, 0, 0), -1, 10, camera))", "false"},
  };
  // "return " is put in front, so each case has to be a single expression. That is why the case
  // with two statements is wrapped in a function called on the spot.
  for (const auto& [call, answer] : cases) EXPECT_EQ(Eval("return " + call), answer) << call;
}

}  // namespace
}  // namespace plumwick
