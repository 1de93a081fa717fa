#include "content/downloads/background_run.h"

#include "content/hotfix/background_res_manager.h"
#include "core/crypto/crypt_utils.h"
#include "core/files/zip_helper.h"
#include "downloads_test.h"
#include "kiln/net/url.h"

namespace {

using namespace plumwick;
using namespace testing;

class BackgroundRunTest : public test::DownloadsTest {
 protected:
  BackgroundRunTest() {
    folder.Write("fix/mainapp/lua/fixed.lua.txt", "print('fixed')");
    folder.Write("fix/paint/paint/a", "new a");
    ZipHelper::CreateZip(folder / "fix", folder / "fix.zip");
    archive = kiln::ReadFile(folder / "fix.zip");
  }

  void ServeArchive(const std::string& bytes) {
    server.On("/hotfix/1/fix.zip",
              {.body = bytes, .headers = {{"Last-Modified", kiln::FormatHttpDate(1'700'000'000)}}});
  }

  BGDTasks::Task Task() { return BackgroundResManager::Instance()->tasks[0]; }
  kiln::Path Background() const { return folder / "persistent/AssetBundle/background"; }

  std::string archive;
};

TEST_F(BackgroundRunTest, AHotFixIsStagedInOneRunAndTakesEffectInTheNext) {
  ServeArchive(archive);
  BackgroundResManager::AddTask(server.Url("/hotfix/1/fix.zip"), "fixed = true");
  BackgroundRun::Run();
  BackgroundRun::Run();
  ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::ToBeCopied; }));
  Step(2);
  EXPECT_EQ(Task()->md5, CryptUtils::Md5(archive));
  EXPECT_EQ(Task()->downloadedTime.size(), 14u);
  EXPECT_EQ(kiln::ReadFile(Background() / "unzipped/fix.zip/paint/paint/a"), "new a");
  EXPECT_THAT(kiln::ReadFile(Background() / "task_info.json"), HasSubstr("\"_state\":2"));
  EXPECT_EQ(server.Requests("/hotfix/1/fix.zip").size(), 1u) << "one run at a time";
  EXPECT_FALSE(BackgroundRun::HasTaskToRun());

  Restart();
  std::vector<std::string> ran;
  BackgroundResManager::SetLuaExecutor(BackgroundResManager::LuaExecutor(
      [&](const std::string& command, const std::string&) { ran.push_back(command); }));
  const auto completion =
      kiln::SceneObject::Create("Start")->GetTransform().StartRoutine(BackgroundResManager::CheckTaskFinished());
  ASSERT_TRUE(StepUntil([&] { return completion->IsDone(); }));
  EXPECT_THAT(ran, ElementsAre("fixed = true"));
  EXPECT_EQ(kiln::ReadFile(folder / "persistent/AssetBundle/paint/paint/a"), "new a");
  EXPECT_EQ(kiln::ReadFile(folder / "persistent/AssetBundle/mainapp/lua/fixed.lua.txt"), "print('fixed')");
}

TEST_F(BackgroundRunTest, ADamagedArchiveLeavesNoFilesAndIsFetchedAgainAtTheRetryPace) {
  ServeArchive(archive.substr(0, archive.size() / 2) + std::string(archive.size() / 2, 'x'));
  BackgroundResManager::AddTask(server.Url("/hotfix/1/fix.zip"), "");
  BackgroundRun::Run();
  ASSERT_TRUE(StepUntil([&] { return Task()->isErrorExist; }));
  EXPECT_EQ(Task()->state(), TaskState::ToBeDownloaded);
  EXPECT_THAT(Tree(Background() / "unzipped"), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(Background() / "fix.zip"));
  Advance(4);
  EXPECT_EQ(server.Requests().size(), 1u);

  ServeArchive(archive);
  Advance(2);
  ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::ToBeCopied; }));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(kiln::ReadFile(Background() / "unzipped/fix.zip/paint/paint/a"), "new a");
  TakeErrors();
}

TEST_F(BackgroundRunTest, AnEmptyListWritesNothing) {
  BackgroundRun::Run();
  Advance(6);
  EXPECT_FALSE(std::filesystem::exists(Background() / "task_info.json"));
}

}  // namespace
