#include "content/hotfix/background_res_manager.h"

#include "content/downloads/background_run.h"
#include "content/downloads/web_request_download.h"
#include "content/packs/record_json.h"
#include "kiln/system/application.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

std::string BackgroundResManager::BG_RES_ROOT() {
  return Application::PersistentDataPath() + "/AssetBundle/background/";
}
std::string BackgroundResManager::TASK_INFO_FILE() { return BG_RES_ROOT() + "task_info.json"; }

namespace {

/// Once a task's files are in place, or it was refused, nothing of its archive is needed. A kill may have come after
/// the list said so and before the archive went.
void RemoveWhatIsDoneWith(const BGDTasks& tasks) {
  for (const BGDTasks::Task& task : tasks.tasks) {
    const TaskState state = task->state();
    if (state != TaskState::ToBeExecuted && state != TaskState::Finished && state != TaskState::Refused) continue;
    std::error_code ignored;
    fs::remove(task->FileFullName(), ignored);
    fs::remove(task->FileFullName() + WebRequestDownload::TEMP_EXTENSION_NAME, ignored);
    fs::remove_all(task->UnzipFolder(), ignored);
  }
}

}  // namespace

void BackgroundResManager::Init() {
  // Nothing has begun to save the list yet: a draft of it is what a kill left.
  RemoveDraftOf(TASK_INFO_FILE());
  if (!fs::exists(TASK_INFO_FILE())) return;
  BGDTasks read;
  // A file that cannot be read leaves the list empty; the next save replaces it.
  if (!RecordJsonReader<BGDTasks>::ReadFromFile(read, TASK_INFO_FILE())) {
    LogError("the hot-fix tasks cannot be read from {}; the list starts empty", TASK_INFO_FILE());
    return;
  }
  std::erase(read.tasks, nullptr);
  tasks = std::move(read);
  RemoveWhatIsDoneWith(tasks);
}

void BackgroundResManager::AddTask(const std::string& url, const std::string& luaCmd) {
  if (url.empty() || url.ends_with('/')) return;
  auto task = std::make_shared<BackgroundDownloadTask>(url);
  task->luaCmd = luaCmd;
  BGDTasks& list = Instance()->tasks;
  const auto same =
      std::ranges::find_if(list.tasks, [&](const BGDTasks::Task& listed) { return listed->url == task->url; });
  if (same == list.tasks.end()) return list.Add(std::move(task));
  // Only another archive may take the place of one that was refused.
  if ((*same)->state() == TaskState::Refused && (*same)->fileName != task->fileName) *same = std::move(task);
}

void BackgroundResManager::SetLuaExecutor(LuaExecutor callback) { Instance()->luaExecutor = std::move(callback); }

void BackgroundResManager::Save() const {
  try {
    ReplaceFile(TASK_INFO_FILE(), ToJson(tasks));
  } catch (const std::exception& failure) {
    LogError("{}", failure.what());
    throw;
  }
}

Routine BackgroundResManager::CheckTaskFinished() {
  const Ref<BackgroundResManager> manager = Instance();
  // By index: a task may be added while the walk waits, and it stays in the list.
  for (int i = 0; manager && i < manager->tasks.Count(); ++i) {
    const BGDTasks::Task task = manager->tasks[i];
    // A task whose files a killed start put in place has its command run now, as a staged one would.
    if (task->state() != TaskState::ToBeCopied && task->state() != TaskState::ToBeExecuted) continue;
    co_await BackgroundDownloadTask::Run(task, TaskState::Finished, true);
    if (manager) manager->Save();
  }
  co_await NextFrame();
}

void BGDTasks::Insert(int index, Task task) {
  if (index < 0 || index > Count()) throw Error("no task can be inserted at {} of {}", index, Count());
  tasks.insert(tasks.begin() + index, std::move(task));
}

bool BGDTasks::Remove(const Task& task) {
  const int index = IndexOf(task);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

void BGDTasks::RemoveAt(int index) {
  if (index < 0 || index >= Count()) throw Error("there is no task {} of {}", index, Count());
  tasks.erase(tasks.begin() + index);
}

int BGDTasks::IndexOf(const Task& task) const {
  const auto found = std::ranges::find(tasks, task);
  return found == tasks.end() ? -1 : static_cast<int>(found - tasks.begin());
}

void BGDTasks::CopyTo(std::vector<Task>& array, int arrayIndex) const {
  if (arrayIndex < 0 || arrayIndex > std::ssize(array)) throw Error("no task can be copied to {}", arrayIndex);
  if (std::ssize(array) < arrayIndex + Count()) array.resize(arrayIndex + Count());
  std::ranges::copy(tasks, array.begin() + arrayIndex);
}

void BGDTasks::Describe(Class<BGDTasks>& c) {
  c.Field("tasks", &BGDTasks::tasks, kSaved | kScript)
      .Property("Count", &BGDTasks::Count)
      .Property("IsReadOnly", &BGDTasks::IsReadOnly)
      .Method("Add", &BGDTasks::Add)
      .Names({"task"})
      .Method("Insert", &BGDTasks::Insert)
      .Names({"index", "task"})
      .Method("Remove", &BGDTasks::Remove)
      .Names({"task"})
      .Method("RemoveAt", &BGDTasks::RemoveAt)
      .Names({"index"})
      .Method("IndexOf", &BGDTasks::IndexOf)
      .Names({"task"})
      .Method("Contains", &BGDTasks::Contains)
      .Names({"task"})
      .Method("Clear", &BGDTasks::Clear)
      .Method("SetData", &BGDTasks::SetData)
      .Names({"data"});
}

void BackgroundResManager::Run() { BackgroundRun::Run(); }

bool BackgroundResManager::HasTaskToRun() { return BackgroundRun::HasTaskToRun(); }

void BackgroundResManager::Describe(Class<BackgroundResManager>& c) {
  DescribeSingleton(c)
      .Field("tasks", &BackgroundResManager::tasks)
      .StaticProperty("BG_RES_ROOT", &BG_RES_ROOT)
      .StaticProperty("TASK_INFO_FILE", &TASK_INFO_FILE)
      .Static("AddTask", &AddTask)
      .Names({"url", "luaCmd"})
      .Static("SetLuaExecutor", &SetLuaExecutor)
      .Names({"callback"})
      .Static("CheckTaskFinished", &CheckTaskFinished)
      .Static("Run", &Run)
      .Static("HasTaskToRun", &HasTaskToRun)
      .Method("Save", &BackgroundResManager::Save);
}

KILN_CLASS(BGDTasks);
KILN_CLASS(BackgroundResManager);

}  // namespace plumwick
