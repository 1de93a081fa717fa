#pragma once

#include "core/routines/coroutine_runner.h"
#include "core/routines/singleton.h"

namespace plumwick {

/// Gives scripts a CoroutineRunner of their own, on an object that outlives scene loads.
class CoroutineManager : public Singleton<CoroutineManager> {
 public:
  /// Advice for scripts; nothing enforces it.
  static constexpr int MaxRunningCoroutinesCount = 5;

  CoroutineManager();

  kiln::RoutineHandle DoAction(kiln::Routine routine) { return m_Hoster->StartRoutine(std::move(routine)); }

  // One action a frame, or one after each delay.
  kiln::RoutineHandle DoAction(CoroutineRunner::Actions actions);
  kiln::RoutineHandle DoActionWithDelay(CoroutineRunner::Actions actions, float delay);

  void QueueAction(const std::string& queueName, kiln::Action action) { m_Hoster->AddActionToQueue(queueName, action); }
  void ImmediateAction(kiln::Action action) { m_Hoster->AddActionToImmediate(action); }
  void ClearQueue(const std::optional<std::string>& queueName) { m_Hoster->ClearQueue(queueName.value_or("")); }

  /// Ends its queues and routines. Using it afterwards throws.
  void Dispose() override;

  static void Describe(kiln::Class<CoroutineManager>& c);

 private:
  kiln::Ref<CoroutineRunner> m_Hoster;
};

}  // namespace plumwick
