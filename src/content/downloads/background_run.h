#pragma once

#include <memory>

#include "content/hotfix/background_download_task.h"

/// The background half of the hot fixes: it takes every task that still has work to do as far as ToBeCopied, by
/// downloading its archive, recording its MD5 and extracting it, so that the next start of the app can merge it. One
/// run goes at a time; a run already under way takes up tasks added meanwhile. A step that fails is tried again after
/// 5 s, then twice as long each time, up to 5 minutes, until the task is staged. Main thread only.
namespace plumwick::BackgroundRun {

/// Starts a run on the hot-fix manager unless one is under way. The caller does not wait.
void Run();

/// The run itself.
kiln::Routine RunYield();

/// Whether some task is neither staged nor finished.
bool HasTaskToRun();

/// The step for ToBeDownloaded.
kiln::Routine Download(std::shared_ptr<BackgroundDownloadTask> task);

/// The step for ToBeUncompressed. The files appear in the task's unzip folder only once the whole archive has
/// extracted. A damaged archive is deleted and downloaded again; one that found no room stays, to be extracted again;
/// one with an entry that the app will not write (a link, a name that leaves the folder) is deleted and Refused.
kiln::Routine Uncompress(std::shared_ptr<BackgroundDownloadTask> task);

/// Whether the archive on disk is the one that was downloaded. When it is not, the task goes back to ToBeDownloaded.
bool CheckFileStateRight(BackgroundDownloadTask& task);

}  // namespace plumwick::BackgroundRun
