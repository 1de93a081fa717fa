#include "content/hotfix/background_download_task.h"

#include "content/hotfix/background_res_manager.h"
#include "content/packs/bundle_checks.h"
#include "content/packs/common.h"
#include "core/files/directories.h"
#include "core/text/date_stamps.h"
#include "kiln/system/application.h"
#include "kiln/system/calendar.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

constexpr char kUnzipFolder[] = "unzipped";

/// The files below `folder`, by their paths from there.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  return files;
}

Routine Fail(std::shared_ptr<BackgroundDownloadTask> task, std::string_view step) {
  LogError("the hot fix {} cannot be {}: nothing does that in this run", task->fileName, step);
  task->isErrorExist = true;
  co_await NextFrame();
}

Routine RunStep(std::shared_ptr<BackgroundDownloadTask> task) {
  const BackgroundSteps& steps = GetBackgroundSteps();
  switch (task->state()) {
    case TaskState::ToBeDownloaded:
      if (steps.Download)
        co_await steps.Download(task);
      else
        co_await Fail(task, "downloaded");
      break;
    case TaskState::ToBeUncompressed:
      if (steps.Uncompress)
        co_await steps.Uncompress(task);
      else
        co_await Fail(task, "unpacked");
      break;
    case TaskState::ToBeCopied:
      co_await BackgroundDownloadTask::CopyToDest(task);
      break;
    case TaskState::ToBeExecuted:
      co_await BackgroundDownloadTask::ExecuteCommand(task);
      break;
    case TaskState::Finished:
    case TaskState::Refused:
      break;
  }
}

bool IsKnownStep(TaskState state) { return state >= TaskState::ToBeDownloaded && state < TaskState::Finished; }

}  // namespace

BackgroundSteps& GetBackgroundSteps() { return Service<BackgroundSteps>(); }

BackgroundDownloadTask::BackgroundDownloadTask(const std::string& hotfixUrl) {
  const size_t slash = hotfixUrl.rfind('/');
  fileName = slash == std::string::npos ? hotfixUrl : hotfixUrl.substr(slash + 1);
  url = slash == std::string::npos ? std::string() : hotfixUrl.substr(0, slash + 1);
}

void BackgroundDownloadTask::setState(TaskState next) {
  LogInfo("{} -> {}", NameOf(_state), NameOf(next));
  _state = next;
  // On record at once: whoever sees the new state, a script that quits the app included, may rely on it surviving.
  const Ref<BackgroundResManager> manager = BackgroundResManager::Instance();
  if (manager && std::ranges::any_of(manager->tasks.tasks, [this](const auto& task) { return task.get() == this; })) {
    manager->Save();
  }
}

std::string BackgroundDownloadTask::FileFullName() const {
  return Common::Join(BackgroundResManager::BG_RES_ROOT(), fileName);
}

std::string BackgroundDownloadTask::UnzipFolder() const {
  return Common::Join(Common::Join(BackgroundResManager::BG_RES_ROOT(), kUnzipFolder), fileName);
}

Routine BackgroundDownloadTask::Run(std::shared_ptr<BackgroundDownloadTask> task, TaskState stopAt, bool skipError) {
  for (;;) {
    if (task->state() == stopAt) {
      co_await NextFrame();
      co_return;
    }
    if (task->isErrorExist && skipError) co_return;
    // A state beyond the known ones ends the walk as Finished does.
    if (!IsKnownStep(task->state())) co_return;
    co_await RunStep(task);
  }
}

Routine BackgroundDownloadTask::CopyToDest(std::shared_ptr<BackgroundDownloadTask> task) {
  try {
    const std::string unzipped = task->UnzipFolder();
    const std::string archive = task->FileFullName();
    std::error_code ignored;
    if (fs::is_directory(unzipped)) {
      try {
        const std::vector<std::string> placed = FilesBelow(unzipped);
        Extensions::MoveDirectory(unzipped, Common::PATH());
        BundleChecks::RememberHotFix(placed);
        task->deployedTime = Extensions::GetPemraDateString(Calendar::LocalNow());
        // The archive goes only once the list says that its files are in place.
        task->setState(TaskState::ToBeExecuted);
      } catch (const std::exception& failure) {
        LogError("{}", failure.what());
        task->isErrorExist = true;
      }
    } else if (fs::exists(archive, ignored)) {
      // The files went in place, and the archive stayed: a kill came before the list could say so.
      LogInfo("the files of the hot fix {} are in place already", task->fileName);
      task->deployedTime = Extensions::GetPemraDateString(Calendar::LocalNow());
      task->setState(TaskState::ToBeExecuted);
    } else {
      task->setState(TaskState::ToBeUncompressed);
      task->isErrorExist = true;
    }
    fs::remove(archive, ignored);
  } catch (const kiln::Error& refused) {
    // A name from the server that would lead out of the hot-fix folder.
    LogError("{}", refused.what());
    task->isErrorExist = true;
  }
  co_await NextFrame();
}

Routine BackgroundDownloadTask::ExecuteCommand(std::shared_ptr<BackgroundDownloadTask> task) {
  const BackgroundResManager::LuaExecutor& run = BackgroundResManager::Instance()->luaExecutor;
  if (!task->luaCmd.empty() && !run) {
    task->isErrorExist = true;
  } else {
    if (!task->luaCmd.empty()) run(task->luaCmd, task->url);
    // Saved at once: a kill from the command's end to the save has the command run again at the next start.
    task->setState(TaskState::Finished);
  }
  co_await NextFrame();
}

void BackgroundDownloadTask::Describe(Class<BackgroundDownloadTask>& c) {
  c.Constructor<std::string>()
      .Names({"hotfixUrl"})
      .Field("url", &BackgroundDownloadTask::url, kSaved | kScript)
      .Field("md5", &BackgroundDownloadTask::md5, kSaved | kScript)
      .Field("luaCmd", &BackgroundDownloadTask::luaCmd, kSaved | kScript)
      .Field("fileName", &BackgroundDownloadTask::fileName, kSaved | kScript)
      .Field("downloadedTime", &BackgroundDownloadTask::downloadedTime, kSaved | kScript)
      .Field("deployedTime", &BackgroundDownloadTask::deployedTime, kSaved | kScript)
      .Field("_state", &BackgroundDownloadTask::_state, kSaved)
      .Field("isErrorExist", &BackgroundDownloadTask::isErrorExist)
      .Property("state", &BackgroundDownloadTask::state, &BackgroundDownloadTask::setState)
      .Property("FileFullName", &BackgroundDownloadTask::FileFullName)
      .Property("UnzipFolder", &BackgroundDownloadTask::UnzipFolder);
}

KILN_OPEN_ENUM(TaskState, ToBeDownloaded, ToBeUncompressed, ToBeCopied, ToBeExecuted, Finished, Refused);
KILN_CLASS(BackgroundDownloadTask);

}  // namespace plumwick
