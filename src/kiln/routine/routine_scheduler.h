#pragma once

#include "kiln/routine/routine.h"

namespace kiln {

/// Resumes every running routine, and makes every delayed call, in the order in which they began. Components are the
/// way in; only they and the frame loop call this.
class RoutineScheduler {
 public:
  using Moment = RunningRoutine::Moment;

  RoutineHandle Start(Handle owner, Routine routine);
  void StopAllOf(Handle owner);
  void Resume(Moment moment);

  void CallLater(Handle owner, float seconds, std::string name, Action action);

  /// An empty name stands for every call of `owner`.
  void CancelCalls(Handle owner, std::string_view name);
  void MakeDueCalls();

 private:
  struct DelayedCall {
    Handle owner;
    double time;
    std::string name;
    Action action;
  };

  std::vector<RoutineHandle> routines_;
  std::vector<DelayedCall> calls_;
};

}  // namespace kiln
