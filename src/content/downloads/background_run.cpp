#include "content/downloads/background_run.h"

#include <map>

#include "content/downloads/web_request_download.h"
#include "content/hotfix/background_res_manager.h"
#include "core/crypto/crypt_utils.h"
#include "core/files/zip_helper.h"
#include "core/g.h"
#include "core/text/date_stamps.h"
#include "kiln/system/calendar.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

constexpr float kFirstRetrySeconds = 5;
constexpr float kLongestRetrySeconds = 300;

/// Where an archive is extracted before its files are let into its unzip folder.
constexpr char kExtractingFolder[] = "unzipping";

struct RunState {
  RoutineHandle running;

  /// The pause before each task's next attempt.
  std::map<const BackgroundDownloadTask*, float> retryDelays;
};

RunState& State() { return Service<RunState>(); }

/// Waits before the task's next attempt, each time longer.
Routine PauseBeforeRetry(std::shared_ptr<BackgroundDownloadTask> task) {
  float& delay = State().retryDelays.try_emplace(task.get(), kFirstRetrySeconds).first->second;
  const float seconds = delay;
  delay = std::min(delay * 2, kLongestRetrySeconds);
  co_await Seconds(seconds);
}

void Succeeded(const BackgroundDownloadTask& task) { State().retryDelays.erase(&task); }

void InstallSteps() {
  BackgroundSteps& steps = GetBackgroundSteps();
  if (!steps.Download) steps.Download = BackgroundSteps::Step(&BackgroundRun::Download);
  if (!steps.Uncompress) steps.Uncompress = BackgroundSteps::Step(&BackgroundRun::Uncompress);
}

/// Extracts the whole archive beside its unzip folder, then puts it in that folder's place.
void Extract(const BackgroundDownloadTask& task) {
  const Path target = task.UnzipFolder();
  const Path extracting = JoinInside(Path(BackgroundResManager::BG_RES_ROOT()) / kExtractingFolder, task.fileName);
  fs::remove_all(extracting);
  try {
    ZipHelper::UnzipFile(task.FileFullName(), extracting.string() + "/");
    fs::create_directories(extracting);
    fs::remove_all(target);
    fs::create_directories(target.parent_path());
    fs::rename(extracting, target);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(extracting, ignored);
    throw;
  }
}

enum class Extraction { kDone, kNoRoom, kRefused, kDamaged };

Extraction TryExtract(const BackgroundDownloadTask& task) {
  try {
    Extract(task);
    return Extraction::kDone;
  } catch (const ZipHelper::RefusedEntry& refused) {
    LogError("the hot fix {} is refused, and is not fetched again: {}", task.fileName, refused.what());
    return Extraction::kRefused;
  } catch (const std::exception& failure) {
    LogError("the hot fix {} cannot be extracted: {}", task.fileName, failure.what());
    return IsForWantOfSpace(failure) ? Extraction::kNoRoom : Extraction::kDamaged;
  }
}

}  // namespace

void BackgroundRun::Run() {
  InstallSteps();
  RunState& state = State();
  if (state.running && !state.running->IsDone()) return;
  const Ref<BackgroundResManager> manager = BackgroundResManager::Instance();
  if (manager) state.running = manager->StartRoutine(RunYield());
}

Routine BackgroundRun::RunYield() {
  InstallSteps();
  const Ref<BackgroundResManager> manager = BackgroundResManager::Instance();
  if (!manager || manager->tasks.Count() == 0) co_return;
  while (manager && HasTaskToRun()) {
    // By index: a task added meanwhile joins this walk.
    for (int i = 0; manager && i < manager->tasks.Count(); ++i) {
      const BGDTasks::Task task = manager->tasks[i];
      if (task->state() != TaskState::Finished) {
        co_await BackgroundDownloadTask::Run(task, TaskState::ToBeCopied, false);
      }
      if (manager) manager->Save();
    }
    co_await G::FiveSeconds;
  }
}

bool BackgroundRun::HasTaskToRun() {
  const Ref<BackgroundResManager> manager = BackgroundResManager::Instance();
  return manager && std::ranges::any_of(manager->tasks.tasks, [](const BGDTasks::Task& task) {
           return task->state() != TaskState::ToBeCopied && task->state() != TaskState::Finished &&
                  task->state() != TaskState::Refused;
         });
}

Routine BackgroundRun::Download(std::shared_ptr<BackgroundDownloadTask> task) {
  std::error_code ignored;
  // An archive under its own name arrived whole: a kill came before the list could say so. Should it not extract,
  // it is fetched again then.
  if (fs::is_regular_file(task->FileFullName(), ignored)) {
    LogInfo("the archive of the hot fix {} is here already", task->fileName);
  } else {
    const auto download = std::make_shared<WebRequestDownload>(task->url, true);
    Routine fetch = WebRequestDownload::StartYield(download, BackgroundResManager::BG_RES_ROOT(), task->fileName, 0,
                                                   nullptr, nullptr, G::SPEED_LIMITATION);
    co_await std::move(fetch);
    if (download->errorCode != WebRequestDownload::ErrorCodeEnum::None) {
      co_await PauseBeforeRetry(task);
      co_return;
    }
  }
  const bool isRead = Guarded([&] { task->md5 = CryptUtils::Md5FromFile(task->FileFullName()); });
  if (!isRead) {
    co_await PauseBeforeRetry(task);
    co_return;
  }
  task->downloadedTime = Extensions::GetPemraDateString(Calendar::LocalNow());
  // The pause keeps growing until the archive has extracted: one that arrives whole again and again and never
  // extracts must not be fetched again at the first pace.
  task->setState(TaskState::ToBeUncompressed);
}

Routine BackgroundRun::Uncompress(std::shared_ptr<BackgroundDownloadTask> task) {
  const Extraction extraction = TryExtract(*task);
  if (extraction == Extraction::kDone) {
    task->setState(TaskState::ToBeCopied);
    Succeeded(*task);
    co_await NextFrame();
    co_return;
  }
  task->isErrorExist = true;
  std::error_code ignored;
  if (extraction == Extraction::kRefused) {
    fs::remove(task->FileFullName(), ignored);
    task->setState(TaskState::Refused);
    co_await NextFrame();
    co_return;
  }
  // A damaged archive is fetched again, whether or not it is the one that was downloaded; one that only wants room
  // stays, to be extracted once there is some.
  if (extraction == Extraction::kDamaged && CheckFileStateRight(*task)) {
    fs::remove(task->FileFullName(), ignored);
    task->setState(TaskState::ToBeDownloaded);
  }
  co_await PauseBeforeRetry(task);
}

bool BackgroundRun::CheckFileStateRight(BackgroundDownloadTask& task) {
  std::error_code ignored;
  const std::string archive = task.FileFullName();
  if (fs::exists(archive, ignored) && Guarded([&] {
        if (CryptUtils::Md5FromFile(archive) != task.md5) throw Error("the archive {} has changed", archive);
      })) {
    return true;
  }
  fs::remove(archive, ignored);
  task.setState(TaskState::ToBeDownloaded);
  return false;
}

namespace {

void Describe(Namespace& c) {
  c.Static("Run", &BackgroundRun::Run)
      .Static("HasTaskToRun", &BackgroundRun::HasTaskToRun)
      .Static("CheckFileStateRight", &BackgroundRun::CheckFileStateRight)
      .References({ReferenceKind::kChangedInPlace})
      .Names({"task"});
}

KILN_NAMESPACE(BackgroundRun, Describe);

}  // namespace
}  // namespace plumwick
