#pragma once

#include "content/hotfix/background_download_task.h"

namespace plumwick {

/// The hot-fix tasks in the order in which they were added: the root of "task_info.json".
class BGDTasks {
 public:
  using Task = std::shared_ptr<BackgroundDownloadTask>;

  int Count() const { return static_cast<int>(tasks.size()); }
  const Task& operator[](int index) const { return tasks.at(index); }
  void Add(Task task) { tasks.push_back(std::move(task)); }
  void Clear() { tasks.clear(); }
  void SetData(std::vector<Task> data) { tasks = std::move(data); }

  static void Describe(kiln::Class<BGDTasks>& c);

  std::vector<Task> tasks;
};

}  // namespace plumwick
