/*
 * Keeps started routines and delayed calls in two lists and advances them on request. Stopping or
 * cancelling only marks an entry; Resume and MakeDueCalls erase marked ones after their walk, so
 * that indices hold while callbacks run.
 */
#include "kiln/routine/routine_scheduler.h"

#include "kiln/system/log.h"
#include "kiln/system/time.h"

namespace kiln {

// Every walk here is by index, because what it calls may add to the list.

RoutineHandle RoutineScheduler::Start(Handle owner, Routine routine) {
  auto running = std::make_shared<RunningRoutine>();
  running->owner_ = owner;
  running->Await(std::move(routine));
  // Listed before it runs, so that a StopAllOf made during its first stretch finds it.
  routines_.push_back(running);
  running->Run();
  return running;
}

void RoutineScheduler::StopAllOf(Handle owner) {
  for (size_t i = 0, count = routines_.size(); i < count; ++i) {
    if (routines_[i]->owner_.Id() == owner.Id()) routines_[i]->Stop();
  }
}

void RoutineScheduler::Resume(Moment moment) {
  // With the count fixed beforehand, a routine started during the walk, which Start has already
  // run once, waits for the next pass.
  for (size_t i = 0, count = routines_.size(); i < count; ++i) routines_[i]->ResumeIfDue(moment);
  std::erase_if(routines_, [](const RoutineHandle& routine) { return routine->IsDone(); });
}

void RoutineScheduler::CallLater(Handle owner, float seconds, std::string name, Action action) {
  calls_.push_back({owner, Time::Now() + seconds, std::move(name), std::move(action)});
}

void RoutineScheduler::CancelCalls(Handle owner, std::string_view name) {
  for (DelayedCall& call : calls_) {
    if (call.owner.Id() == owner.Id() && (name.empty() || call.name == name)) call.owner = {};
  }
}

void RoutineScheduler::MakeDueCalls() {
  for (size_t i = 0, count = calls_.size(); i < count; ++i) {
    if (!calls_[i].owner || !Time::HasReached(calls_[i].time)) continue;
    calls_[i].owner = {};
    // Moved out first, since the action may use CallLater and so reallocate calls_.
    const Action action = std::move(calls_[i].action);
    Guarded(action);
  }
  std::erase_if(calls_, [](const DelayedCall& call) { return !call.owner; });
}

}  // namespace kiln
