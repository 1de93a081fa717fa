/*
 * Runs a table of Lua calls on downloaders, script loaders, a camera mover, a cutting tool and hit
 * tests, and compares what they return as text. The fixture's constructor builds the scene, the
 * packs and the served site; Run then plays one row at a time: start, wait, result. The rows share
 * a single Lua state, so a global set in one row is used by later ones and their order matters.
 * After the table, the server's request log shows that the downloads really went over HTTP.
 */
#include "content/bundles/asset_bundle_manager.h"
#include "content/packs/common.h"
#include "content_downloads/downloads_test.h"
#include "effects/meshes/cutting_tool.h"
#include "kiln/graphics/meshes/mesh.h"
#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/system/files.h"

namespace {

using namespace kiln;
using namespace testing;

/// One call as a script writes it. `start` runs first; when `until` is given, frames pass until it is true; then
/// `result` gives what is compared, through tostring and joined by commas.
struct ScriptCall {
  // Used as the trace label for the row; it is not executed.
  const char* member;
  const char* start;
  // A bare expression, since Run puts `return` in front of it. It may be empty, which skips the
  // wait, but not null, because Run reads its first character.
  const char* until;
  // A whole chunk with its own `return`, unlike `until`.
  const char* result;
  const char* expected;
};

/// A scene with something to hit, to cut and to look at, a main-app pack, a game on a loopback server and a built-in
/// script, so that each member has what it works on.
class ScriptCalls : public test::DownloadsTest {
 protected:
  ScriptCalls() {
    // Replaces the rule for a game's address before any download starts. For the game paint, the
    // server's root becomes root + game/paint/, which is where the pack is written under site
    // below.
    plumwick::Common::GetAssetBundleDownloadURLBySubGameFunc() = plumwick::Common::DownloadUrlRule(
        [](const std::string& url, const std::string& game) { return url + "game/" + game + "/"; });
    // The shipped pack and the one under site/AssetBundle have the same files with the same bytes,
    // so a file missing on the device can be fetched again from the server.
    WritePack(folder / "shipped/AssetBundle/mainapp", {{"mainapp/a", Bytes(2000, 1)}, {"mainapp/b", Bytes(1000, 3)}});
    WritePack(folder / "site/game/paint", {{"paint/a", Bytes(3000, 2)}});
    WritePack(folder / "site/AssetBundle", {{"mainapp/a", Bytes(2000, 1)}, {"mainapp/b", Bytes(1000, 3)}});
    server.ServeFolder("/", (folder / "site").string());
    // CustomLoader('ui.main') has to find this file: the dot in the module name stands for a
    // folder, giving ui/main.lua.
    ReplaceFile(folder / "resources/LuaScripts/ui/main.lua", "return 'built in'");

    Spawn(R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]})");
    Spawn(R"({"name": "Front", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]})");
    // The camera is turned about the x axis only, so the ray through the middle of its view stays
    // in the plane x = 100. That is why both ground-point rows expect 100 after rounding.
    Spawn(R"({"name": "Eye", "position": [100, 30, -30], "rotation": [45, 0, 0],
        "components": [{"type": "Camera", "enabled": false}, {"type": "PMCameraMoveZoom", "MoveSmoothness": 0}]})");
    const kiln::Ref<SceneObject> cube = SceneObject::Create("Cube");
    cube->GetTransform().SetPosition({-100, 0, 0});
    // The filter gets a clone, so the cut works on a mesh of this object's own; the collider below
    // is given the primitive itself.
    cube->AddComponent<MeshFilter>()->SetOwnMesh(Mesh::Primitive("Cube")->Clone());
    cube->AddComponent<MeshRenderer>();
    cube->AddComponent<MeshCollider>([](MeshCollider& c) {
      c.SetMesh(Mesh::Primitive("Cube"));
      c.SetConvex(true);
    });
    cube->AddComponent<plumwick::PMCuttingTool>();
    // Ends in a slash, so the scripts can append 'AssetBundle/' or 'fix.zip' directly.
    Lua().Globals().Set("server", server.Url("/"));
    const auto mainApp = plumwick::AssetBundleManager::Instance();
    EXPECT_TRUE(StepUntil([&] { return mainApp->WaitForLaunch(); }));
    // Leaves the main-app download a file to fetch. This has to follow the launch wait: remove
    // does nothing and reports no error if the file is not there yet.
    std::filesystem::remove(folder / "persistent/AssetBundle/mainapp/mainapp/b");
  }

  // Stops here, while the members of the base fixture, such as the server and the folder, are
  // still alive.
  ~ScriptCalls() override { Stop(); }

  std::string Run(const ScriptCall& call) {
    Eval(call.start);
    if (*call.until) {
      // Compares text, so `until` must give the boolean true; a merely truthy value such as 1
      // would keep it waiting. On a timeout the check fails but the result is still read, which
      // shows how far the call got.
      EXPECT_TRUE(StepUntil([&] { return Eval(fmt::format("return {}", call.until)) == "true"; }));
    }
    return Eval(call.result);
  }
};

// Reference parameters: an output comes after the result, an input that the call gives back comes after it too, and
// a table that the call changes in place holds the change.
TEST_F(ScriptCalls, ReferenceParametersAreReadAndGivenBackAsTheirKindSays) {
  // `eye`, `centre` and `front` are set in one row and used in the next ones, so keep those rows
  // together. The downloader rows check that the call rewrote the caller's own table: urls[1]
  // starts as the server's root and ends with the folder appended. In the ClosestPointOnLine row,
  // the point (5, 3) against the line from (0, 0) to (10, 0) gives the point (5, 0) and the
  // distance 3.0.
  const ScriptCall calls[] = {
      {"PackageDownloader:StartDownload",
       "urls = {server}; packages = SceneObject('Packages'):AddComponent(PackageDownloader);"
       "started = packages:StartDownload(urls, {'mainapp'})",
       "packages.IsDone", "return started, packages.ErrorCode == emErrorCode.None, urls[1] == server .. 'AssetBundle/'",
       "true,true,true"},
      {"GameDownloader:StartDownload",
       "urls = {server}; game = SceneObject('Game'):AddComponent(GameDownloader);"
       "started = game:StartDownload(urls, 'paint')",
       "game.IsDone", "return started, game.ErrorCode == emErrorCode.None, urls[1] == server .. 'game/paint/', #urls",
       "true,true,true,1"},
      {"GameDownloader:StartCheckDownloadSize",
       "urls = {server}; sizes = SceneObject('Sizes'):AddComponent(GameDownloader);"
       "started = sizes:StartCheckDownloadSize(urls, 'paint')",
       "sizes.IsDone", "return started, sizes.ErrorCode == emErrorCode.None, urls[1] == server .. 'game/paint/'",
       "true,true,true"},
      {"BackgroundRun.CheckFileStateRight",
       "task = BackgroundDownloadTask(server .. 'fix.zip'); task.state = TaskState.ToBeUncompressed", "",
       "return BackgroundRun.CheckFileStateRight(task), task.state == TaskState.ToBeDownloaded", "false,true"},
      {"LuaManagerMain.CustomLoader", "", "", "return LuaManagerMain.CustomLoader('ui.main')",
       "return 'built in',Assets/Resources/LuaScripts/ui/main.lua"},
      {"LuaManager.CustomLoader", "", "", "return LuaManager.CustomLoader('ui.main')",
       "return 'built in',Assets/Resources/LuaScripts/ui/main.lua"},
      {"PMCameraMoveZoom:CalcHitGroundPointByViewPoint", "eye = SceneObject.Find('Eye'):GetComponent(PMCameraMoveZoom)",
       "",
       "local hit, point = eye:CalcHitGroundPointByViewPoint(Vector2(0.5, 0.5)); return hit, math.floor(point.x + 0.5)",
       "true,100"},
      {"PMCameraMoveZoom:CalcHitGroundPointByScreenPos", "", "",
       "local hit, point = eye:CalcHitGroundPointByScreenPos(Vector2(Screen.width / 2, Screen.height / 2));"
       "return hit, math.floor(point.x + 0.5)",
       "true,100"},
      {"PMCuttingTool:Cut", "tool = SceneObject.Find('Cube'):GetComponent(PMCuttingTool)", "",
       "local left, right = tool:Cut(Plane(Vector3.right, -100)); return left ~= nil, right ~= nil, tool.isAlive",
       "true,true,false"},
      {"ZNUtils.ClosestPointOnLine", "", "",
       "return ZNUtils.ClosestPointOnLine(Vector2(0, 0), Vector2(10, 0), Vector2(5, 3))", "true,(5, 0),3.0"},
      {"ZNUtils.ScreenPointRaycastClosestPoint", "centre = Vector3(Screen.width / 2, Screen.height / 2, 0)", "",
       "local hit, info = ZNUtils.ScreenPointRaycastClosestPoint(centre, -1); return hit, info.sceneObject.name",
       "true,Front"},
      {"ZNUtils.IsScreenPointHitGameObject", "front = SceneObject.Find('Front')", "",
       "local hit, info = ZNUtils.IsScreenPointHitGameObject(centre, front, Camera.main, false);"
       "return hit, info.sceneObject.name",
       "true,Front"},
      {"ZNUtils.IsWorldPointHitGameObject", "", "",
       "local hit, info = ZNUtils.IsWorldPointHitGameObject(Vector3(0, 0, 1), front, Camera.main, false);"
       "return hit, info.sceneObject.name",
       "true,Front"},
  };
  for (const ScriptCall& call : calls) {
    SCOPED_TRACE(call.member);
    // An exception from a chunk fails its own row and the loop goes on, though later rows that
    // need its globals may then fail too.
    try {
      EXPECT_EQ(Run(call), call.expected);
    } catch (const std::exception& failed) {
      ADD_FAILURE() << failed.what();
    }
  }
  // The file removed in the constructor was asked for again.
  EXPECT_THAT(server.Requests(), Contains(Field(&test::HttpServer::Request::path, "/AssetBundle/mainapp/b")));
  // The first paint is the game's folder from the address rule, the second belongs to the file's
  // name inside the pack.
  EXPECT_THAT(server.Requests(), Contains(Field(&test::HttpServer::Request::path, "/game/paint/paint/a")));
  // Drops the errors gathered during the calls; this test makes no claim about them.
  TakeErrors();
}

}  // namespace
