#pragma once

#include <optional>
#include <string>

#include "kiln/object/event.h"

/// The running app: where its files are, and its life cycle. No path ends in a slash.
namespace kiln::Application {

/// The read-only data that ships with the app: a folder, or a URL that only a web request can read.
const std::string& ShippedDataPath();
const std::string& PersistentDataPath();
const std::string& TemporaryCachePath();

bool IsDebugBuild();

/// How many frames a second the player aims at; 0 for as many as the display shows.
int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

/// Asks the player to end after this frame.
void Quit(int exitCode = 0);
std::optional<int> RequestedExitCode();

/// From now on SIGINT and SIGTERM ask to end after the frame, as Quit(0) does, so that the quit callbacks run and the
/// preferences are written. A script that runs when the signal comes fails at its next step, so that a script that
/// never returns cannot hold the end back; a second signal ends the process at once.
void QuitOnSignals();

/// The platform's notices. A change is passed on to every component of an active object.
void SetPaused(bool paused);
void SetFocused(bool focused);
bool IsPaused();
bool IsFocused();

/// Raised with the new state, after the components have been told.
Event<bool>& OnPauseChanged();

/// Raised as the Engine ends, after the components have been told and before any is destroyed.
Event<>& OnQuitting();

/// True from the moment the Engine begins to end, before the components are told. No frame follows: a routine or a
/// request started now never runs on, so what must outlive the run is to be done at once or kept for the next.
bool IsQuitting();

}  // namespace kiln::Application

namespace kiln::detail {
/// Called by the Engine as it begins to end.
void BeginQuitting();
}  // namespace kiln::detail
