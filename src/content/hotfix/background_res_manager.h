#pragma once

#include "content/hotfix/bgd_tasks.h"
#include "core/component_singleton.h"

namespace plumwick {

/// Keeps the hot-fix tasks in "task_info.json" and, at start-up, completes those that the last run left staged: their
/// files are merged into the installed packs and their Lua text runs in the main app's host.
class BackgroundResManager : public ComponentSingleton<BackgroundResManager> {
 public:
  /// Runs a task's Lua command; it is handed the command and the address of the hot fix that it comes from.
  using LuaExecutor = kiln::Callback<void(const std::string& luaCmd, const std::string& url)>;

  static std::string BG_RES_ROOT();
  static std::string TASK_INFO_FILE();

  /// Ignores an address that names no archive, and one whose folder any task, finished or not, already has, unless
  /// that task's archive was refused and this is another.
  static void AddTask(const std::string& url, const std::string& luaCmd);

  static void SetLuaExecutor(LuaExecutor callback);

  /// A routine to await. A failed save of the list ends it with that failure.
  static kiln::Routine CheckTaskFinished();

  /// Starts the background run that stages every unfinished task, unless one is under way; the caller does not wait.
  static void Run();

  /// Whether some task is neither staged nor finished.
  static bool HasTaskToRun();

  /// Replaces the list file whole. Throws on failure, which is also logged.
  void Save() const;

  static void Describe(kiln::Class<BackgroundResManager>& c);

  BGDTasks tasks;
  LuaExecutor luaExecutor;

 private:
  void Init() override;
};

}  // namespace plumwick
