#pragma once

#include <memory>

#include "kiln/kiln.h"

namespace plumwick {

/// Refused: the archive holds an entry that the app will not write, so fetching it again would not help. The task stays
/// so until the summary names another archive in its folder, which takes its place.
enum class TaskState {
  ToBeDownloaded = 0,
  ToBeUncompressed = 1,
  ToBeCopied = 2,
  ToBeExecuted = 3,
  Finished = 4,
  Refused = 5
};

/// One hot fix: an archive of pack files on the resource server, and Lua text to run once they are in place. It walks
/// its states across runs of the app; the list that holds it is saved after each whole walk.
class BackgroundDownloadTask {
 public:
  BackgroundDownloadTask() = default;

  /// From the archive's whole address.
  explicit BackgroundDownloadTask(const std::string& hotfixUrl);

  TaskState state() const { return _state; }

  /// Logs the change, as "ToBeCopied -> ToBeExecuted", and saves the list that holds the task at once.
  void setState(TaskState next);

  /// The archive on disk.
  std::string FileFullName() const;

  /// Where this task's archive is unpacked, laid out like the installed packs. Each task has its own.
  std::string UnzipFolder() const;

  /// Walks the steps until the state is `stopAt`, or Finished; with `skipError`, only until a step fails.
  static kiln::Routine Run(std::shared_ptr<BackgroundDownloadTask> task, TaskState stopAt, bool skipError);

  /// Merges the unpacked files into the installed packs.
  static kiln::Routine CopyToDest(std::shared_ptr<BackgroundDownloadTask> task);

  /// Hands the Lua text to the runner.
  static kiln::Routine ExecuteCommand(std::shared_ptr<BackgroundDownloadTask> task);

  static void Describe(kiln::Class<BackgroundDownloadTask>& c);

  std::string url;  ///< The archive's folder, up to and with its last "/".
  std::string md5;
  std::string luaCmd;
  std::string fileName;
  std::string downloadedTime;
  std::string deployedTime;
  TaskState _state = TaskState::ToBeDownloaded;

  /// A step of this task failed in this run of the app.
  bool isErrorExist = false;
};

/// The steps that fetch and unpack an archive, which the background run supplies. Until it does, a task that needs
/// one stops with an error.
struct BackgroundSteps {
  using Step = kiln::Callback<kiln::Routine(std::shared_ptr<BackgroundDownloadTask>)>;

  Step Download;
  Step Uncompress;
};

BackgroundSteps& GetBackgroundSteps();

}  // namespace plumwick
