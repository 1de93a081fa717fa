#include "content/hotfix/background_res_manager.h"

#include "content/packs/record_json.h"
#include "kiln/system/application.h"

namespace plumwick {

using namespace kiln;

std::string BackgroundResManager::BG_RES_ROOT() {
  return Application::PersistentDataPath() + "/AssetBundle/background/";
}
std::string BackgroundResManager::TASK_INFO_FILE() { return BG_RES_ROOT() + "task_info.json"; }

void BackgroundResManager::Init() {
  if (!std::filesystem::exists(TASK_INFO_FILE())) return;
  BGDTasks read;
  // A file that cannot be read is logged, and the list starts empty; the next save replaces it.
  if (RecordJsonReader<BGDTasks>::ReadFromFile(read, TASK_INFO_FILE())) {
    std::erase(read.tasks, nullptr);
    tasks = std::move(read);
  }
}

void BackgroundResManager::AddTask(const std::string& url, const std::string& luaCmd) {
  if (url.empty() || url.ends_with('/')) return;
  auto task = std::make_shared<BackgroundDownloadTask>(url);
  task->luaCmd = luaCmd;
  BGDTasks& list = Instance()->tasks;
  if (std::ranges::any_of(list.tasks, [&](const BGDTasks::Task& listed) { return listed->url == task->url; })) return;
  list.Add(std::move(task));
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
    if (task->state() != TaskState::ToBeCopied) continue;
    co_await BackgroundDownloadTask::Run(task, TaskState::Finished, true);
    if (manager) manager->Save();
  }
  co_await NextFrame();
}

void BGDTasks::Describe(Class<BGDTasks>& c) {
  c.Field("tasks", &BGDTasks::tasks, kSaved | kScript).Property("Count", &BGDTasks::Count);
}

void BackgroundResManager::Describe(Class<BackgroundResManager>& c) {
  DescribeSingleton(c)
      .Field("tasks", &BackgroundResManager::tasks)
      .StaticProperty("BG_RES_ROOT", &BG_RES_ROOT)
      .StaticProperty("TASK_INFO_FILE", &TASK_INFO_FILE)
      .Static("AddTask", &AddTask)
      .Static("SetLuaExecutor", &SetLuaExecutor)
      .Static("CheckTaskFinished", &CheckTaskFinished)
      .Method("Save", &BackgroundResManager::Save);
}

KILN_CLASS(BGDTasks);
KILN_CLASS(BackgroundResManager);

}  // namespace plumwick
