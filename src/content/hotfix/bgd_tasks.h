#pragma once

#include "content/hotfix/background_download_task.h"

namespace plumwick {

/// The hot-fix tasks in the order in which they were added: the root of "task_info.json".
class BGDTasks {
 public:
  using Task = std::shared_ptr<BackgroundDownloadTask>;

  // The operations of a list, on the one wrapped. An index out of range throws.
  int Count() const { return static_cast<int>(tasks.size()); }
  bool IsReadOnly() const { return false; }
  const Task& operator[](int index) const { return tasks.at(index); }
  Task& operator[](int index) { return tasks.at(index); }
  void Add(Task task) { tasks.push_back(std::move(task)); }
  void Insert(int index, Task task);
  bool Remove(const Task& task);
  void RemoveAt(int index);

  /// -1 when the list does not hold it.
  int IndexOf(const Task& task) const;
  bool Contains(const Task& task) const { return IndexOf(task) >= 0; }
  void Clear() { tasks.clear(); }
  void CopyTo(std::vector<Task>& array, int arrayIndex) const;
  void SetData(std::vector<Task> data) { tasks = std::move(data); }

  auto begin() const { return tasks.begin(); }
  auto end() const { return tasks.end(); }

  static void Describe(kiln::Class<BGDTasks>& c);

  std::vector<Task> tasks;
};

}  // namespace plumwick
