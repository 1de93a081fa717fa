/*
 * Takes hot fix archives through their background stages: fetched, extracted into a staging
 * folder, and copied over the installed files at the next start. Each test serves an archive, adds
 * it with BackgroundResManager::AddTask, starts BackgroundRun and steps the engine while watching
 * the task's state. Restart stands for a new start of the app, where what was saved on disk must
 * carry the work on. The failure tests tell three cases apart: a damaged archive is fetched again,
 * one without room on disk is kept and extracted later, and a refused one is left alone.
 */
#include "content/downloads/background_run.h"

#include <sys/resource.h>

#include <csignal>

#include "content/hotfix/background_res_manager.h"
#include "core/crypto/crypt_utils.h"
#include "core/files/zip_helper.h"
#include "downloads_test.h"
#include "kiln/net/url.h"
#include "kiln/system/text.h"
#include "kiln/system/time.h"

namespace {

using namespace plumwick;
using namespace testing;

class BackgroundRunTest : public test::DownloadsTest {
 protected:
  BackgroundRunTest() {
    // The first folder in the archive names the pack below persistent/AssetBundle that a file
    // belongs to, so paint/paint/a is the bundle paint/a of the pack paint.
    folder.Write("fix/mainapp/lua/fixed.lua.txt", "print('fixed')");
    folder.Write("fix/paint/paint/a", "new a");
    ZipHelper::CreateZip(folder / "fix", folder / "fix.zip");
    archive = kiln::ReadFile(folder / "fix.zip");
  }

  void ServeArchive(const std::string& bytes) {
    server.On("/hotfix/1/fix.zip",
              {.body = bytes, .headers = {{"Last-Modified", kiln::FormatHttpDate(1'700'000'000)}}});
  }

  // Looked up afresh at each call, so a test can use it on both sides of a Restart. A task must
  // have been added first.
  BGDTasks::Task Task() { return BackgroundResManager::Instance()->tasks[0]; }
  kiln::Path Background() const { return folder / "persistent/AssetBundle/background"; }

  std::string archive;
};

TEST_F(BackgroundRunTest, AHotFixIsStagedInOneRunAndTakesEffectInTheNext) {
  ServeArchive(archive);
  BackgroundResManager::AddTask(server.Url("/hotfix/1/fix.zip"), "fixed = true");
  BackgroundRun::Run();
  // The second call comes while the first run is still going and must not start another; the
  // request count below shows it.
  BackgroundRun::Run();
  ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::ToBeCopied; }));
  Step(2);
  EXPECT_EQ(Task()->md5, CryptUtils::Md5(archive));
  EXPECT_EQ(Task()->downloadedTime.size(), 14u);
  EXPECT_EQ(kiln::ReadFile(Background() / "unzipped/fix.zip/paint/paint/a"), "new a");
  // The saved file holds the state as a number, and 2 is ToBeCopied. The next start depends on
  // this file.
  EXPECT_THAT(kiln::ReadFile(Background() / "task_info.json"), HasSubstr("\"_state\":2"));
  EXPECT_EQ(server.Requests("/hotfix/1/fix.zip").size(), 1u) << "one run at a time";
  // Staging is as far as a background run goes; the copy waits for CheckTaskFinished in the next
  // start.
  EXPECT_FALSE(BackgroundRun::HasTaskToRun());

  Restart();
  std::vector<std::string> ran;
  // Set before the routine starts, because the routine hands the task's command to it.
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
  // The length stays the same, give or take a byte when it is odd, so the transfer itself looks
  // whole. A zip keeps its directory at the end, which is the half that is overwritten.
  ServeArchive(archive.substr(0, archive.size() / 2) + std::string(archive.size() / 2, 'x'));
  BackgroundResManager::AddTask(server.Url("/hotfix/1/fix.zip"), "");
  BackgroundRun::Run();
  ASSERT_TRUE(StepUntil([&] { return Task()->isErrorExist; }));
  EXPECT_EQ(Task()->state(), TaskState::ToBeDownloaded);
  EXPECT_THAT(Tree(Background() / "unzipped"), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(Background() / "fix.zip"));
  // The first retry comes no sooner than 5 seconds after the failure: nothing is asked after 4,
  // and the 2 seconds further down pass that point.
  Advance(4);
  EXPECT_EQ(server.Requests().size(), 1u);

  ServeArchive(archive);
  Advance(2);
  ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::ToBeCopied; }));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(kiln::ReadFile(Background() / "unzipped/fix.zip/paint/paint/a"), "new a");
  TakeErrors();
}

TEST_F(BackgroundRunTest, AnArchiveThatArrivesWholeButNeverExtractsIsFetchedLessAndLessOften) {
  ServeArchive(archive.substr(0, archive.size() / 2) + std::string(archive.size() / 2, 'x'));
  BackgroundResManager::AddTask(server.Url("/hotfix/1/fix.zip"), "");
  BackgroundRun::Run();
  // Failures are counted in the log, since the error flag of the task cannot tell one failed fetch
  // from the next.
  const auto failures = [&] {
    return std::ranges::count_if(Logged(),
                                 [](const std::string& line) { return kiln::Contains(line, "cannot be extracted"); });
  };
  // Game time goes on while the fetches take their real time, so only the least gap between them is sure.
  constexpr double kFrame = 0.01;
  std::vector<double> failedAt;
  for (int fetch = 1; fetch <= 5; ++fetch) {
    // The test is for equality, so two failures within one step would be missed; the short frame
    // keeps them apart.
    ASSERT_TRUE(StepUntil([&] { return failures() == fetch; }, kFrame));
    failedAt.push_back(kiln::Time::Now());
  }
  for (size_t i = 1; i < failedAt.size(); ++i) {
    // The least pauses are 5, 10, 20 and 40 seconds before fetches 2 to 5, doubling each time.
    EXPECT_GE(failedAt[i] - failedAt[i - 1], 5 << (i - 1)) << "the pause before fetch " << i + 1;
  }
  EXPECT_EQ(server.Requests().size(), 5u);
  TakeErrors();
}

TEST_F(BackgroundRunTest, AnArchiveWithoutRoomToExtractStaysAndExtractsOnceThereIsRoom) {
  // One repeated letter packs very small, which gives an archive far below the limit of 100,000
  // bytes set later and a file far above it.
  folder.Write("fix/paint/paint/big", std::string(300'000, 'b'));
  ZipHelper::CreateZip(folder / "fix", folder / "fix.zip");
  archive = kiln::ReadFile(folder / "fix.zip");
  ASSERT_LT(archive.size(), 50'000u);
  ServeArchive(archive);
  // Files of this process may grow no further than this, as on a disk that has room for the archive only.
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  // By default this signal ends the process; ignored, the write that goes over the limit just
  // returns an error.
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = unlimited;
  // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
  // again.
  full.rlim_cur = 100'000;
  setrlimit(RLIMIT_FSIZE, &full);
  BackgroundResManager::AddTask(server.Url("/hotfix/1/fix.zip"), "");
  BackgroundRun::Run();
  const bool isFailed = StepUntil([&] { return Task()->isErrorExist; });
  // The limit and the signal are put back before the first assertion, as one that fails leaves the
  // test and would pass them on to the tests after it.
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, ignored);
  ASSERT_TRUE(isFailed);
  // The task falls back only to extraction, not to the download, so the fetched archive is used
  // again and the request count stays at 1.
  EXPECT_EQ(Task()->state(), TaskState::ToBeUncompressed);
  EXPECT_EQ(kiln::TryReadFile(Background() / "fix.zip"), archive);
  EXPECT_THAT(Tree(Background() / "unzipped"), IsEmpty());

  Advance(6);
  ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::ToBeCopied; }));
  EXPECT_EQ(kiln::ReadFile(Background() / "unzipped/fix.zip/paint/paint/big"), std::string(300'000, 'b'));
  EXPECT_EQ(server.Requests().size(), 1u);
  TakeErrors();
}

TEST_F(BackgroundRunTest, ARefusedArchiveIsNotFetchedAgainUntilTheSummaryNamesAnother) {
  const std::pair<const char*, std::function<void(kiln::ZipWriter&)>> refusals[] = {
      {"a name that leaves the folder", [](kiln::ZipWriter& zip) { zip.Add("../../outside.txt", "x"); }},
      {"an absolute name", [](kiln::ZipWriter& zip) { zip.Add("/tmp/outside.txt", "x"); }},
  };
  for (const auto& [what, add] : refusals) {
    SCOPED_TRACE(what);
    Restart();
    // The record of the previous archive's refusal goes as well, so each case starts with no
    // tasks.
    std::filesystem::remove_all(folder / "persistent");
    kiln::ZipWriter bad(folder / "bad.zip", kiln::ZipWriter::Method::kDeflate);
    bad.Add("mainapp/lua/fixed.lua.txt", "print('fixed')");
    add(bad);
    bad.Finish();
    server.On("/hotfix/2/bad.zip", {.body = kiln::ReadFile(folder / "bad.zip")});
    // Both cases use the same address, so requests are counted from here: 0 before the first case
    // and 1 before the second.
    const size_t before = server.Requests("/hotfix/2/bad.zip").size();
    BackgroundResManager::AddTask(server.Url("/hotfix/2/bad.zip"), "");
    BackgroundRun::Run();
    ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::Refused; }));
    // Far longer than the pauses between retries of a damaged archive, so a retry that was merely
    // delayed would show.
    Advance(400);
    EXPECT_FALSE(BackgroundRun::HasTaskToRun());
    EXPECT_FALSE(std::filesystem::exists(Background() / "bad.zip"));
    // The first entry of the archive is harmless, yet it is not installed either: one bad name
    // refuses the whole archive.
    EXPECT_FALSE(std::filesystem::exists(folder / "persistent/AssetBundle/mainapp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "outside.txt"));

    // A later start and the same summary: still refused, and not fetched.
    Restart();
    BackgroundResManager::AddTask(server.Url("/hotfix/2/bad.zip"), "");
    BackgroundRun::Run();
    Advance(10);
    EXPECT_EQ(Task()->state(), TaskState::Refused);
    EXPECT_EQ(server.Requests("/hotfix/2/bad.zip").size(), before + 1);
    TakeErrors();
  }

  // Another archive in its folder takes its place.
  server.On("/hotfix/2/fix.zip", {.body = archive});
  // Same folder on the server, other file name: the new task replaces the refused one instead of
  // joining it, so the list holds one task.
  BackgroundResManager::AddTask(server.Url("/hotfix/2/fix.zip"), "");
  BackgroundRun::Run();
  ASSERT_TRUE(StepUntil([&] { return Task()->state() == TaskState::ToBeCopied; }));
  EXPECT_EQ(BackgroundResManager::Instance()->tasks.Count(), 1);
  EXPECT_EQ(Task()->fileName, "fix.zip");
}

TEST_F(BackgroundRunTest, AnEmptyListWritesNothing) {
  BackgroundRun::Run();
  Advance(6);
  EXPECT_FALSE(std::filesystem::exists(Background() / "task_info.json"));
}

}  // namespace
