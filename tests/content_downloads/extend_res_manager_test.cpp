/*
 * Drives the downloaders from Lua as game scripts do, to show that the bindings exist and keep the
 * limits on where a script may write. The first test runs a routine that yields on one download
 * after another and sets a global when it ends; the second reads constants and calls methods
 * through Eval.
 */
#include "content/downloads/extend_res_manager.h"

#include "downloads_test.h"
#include "kiln/net/url.h"

namespace {

using namespace plumwick;
using namespace testing;

class ExtendResManagerTest : public test::DownloadsTest {};

TEST_F(ExtendResManagerTest, AScriptFetchesAnExtraFileToItsLocalPathAndOnlyInsideTheAppsFolders) {
  server.On("/extra/v2/x.png",
            {.body = "picture", .headers = {{"Last-Modified", kiln::FormatHttpDate(1'700'000'000)}}});
  Lua().Globals().Set("url", server.Url("/extra/v2/"));
  Lua().Globals().Set("inside", (folder / "persistent/x.png/pics/x.png").string());
  // This path lies beside the persistent folder and not in it, which is enough for the download to
  // be refused.
  Lua().Globals().Set("outside", (folder / "x.png").string());
  // The bad and the unknown key come first, so the routine reaches the good one only if both end
  // without stopping it.
  Eval(R"(
    local manager = ExtendResManager.Instance
    local function Info(path)
      local info = ExtendResInfo()
      info.url, info.localPath = url, path
      return info
    end
    manager.ExtendResInfoDic.pic = Info(inside)
    manager.ExtendResInfoDic.bad = Info(outside)
    SceneObject("Host").transform:StartRoutine(function()
      coroutine.yield(ExtendResManager.DownloadOne("bad"))
      coroutine.yield(ExtendResManager.DownloadOne("unknown"))
      coroutine.yield(ExtendResManager.DownloadOne("pic", function(d, bytes, speed, progress) last = progress end))
      done = true
    end))");
  ASSERT_TRUE(StepUntil([&] { return Eval("return done") == "true"; }));
  EXPECT_EQ(Eval("return last"), "1.0");
  EXPECT_EQ(kiln::ReadFile(folder / "persistent/x.png/pics/x.png"), "picture");
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
  // The single request is for pic; the other two are turned down before the server is asked.
  EXPECT_EQ(server.Requests().size(), 1u);
  TakeErrors();
}

TEST_F(ExtendResManagerTest, TheDownloadersAreThereForScripts) {
  EXPECT_EQ(Eval(R"(return Compress.IsCompressFile("a.7z"), Compress.IsCompressFile("a.7z.bak"),
                           Compress.GetDefaultFileName("a.7z"), GameDownloaderManager.Instance:GetDownloader("x") == nil,
                           GameDownloaderManager.MAX_WORKER, ErrorCodeEnum.UnmatchedLength,
                           GameDownloader.emState.Completed, emErrorCode.DownloadAssetBundleFailed)"),
            "true,false,a,true,5,9,6,1005");
  // Without a manifest the start fails before any transfer, so the address needs no server. The 1
  // is ParameterError, as for a null manifest in C++.
  EXPECT_EQ(Eval(R"(local list = AssetBundleDownloader("http://127.0.0.1:1/", 1)
                    return list:Start("installed", "one/bundle", nil), list.IsDone, list.ErrorCode)"),
            "false,true,1");
  TakeErrors();
}

}  // namespace
