#pragma once

#include <deque>

#include "kiln/kiln.h"
#include "kiln/net/web_request.h"
#include "kiln/script/lua_value.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// Spreads work over frames. Each frame it drains the queue "immediate", then runs one action of each other queue, in
/// the order in which their names were first used. An action that fails ends that frame's pass.
///
/// Its static functions make routines that any component can start. Their waits are in game time.
class CoroutineRunner : public kiln::Component {
 public:
  /// Shared, so that it may grow while a routine works through it.
  using Actions = std::shared_ptr<std::vector<kiln::Action>>;
  using Predicate = kiln::Callback<bool()>;

  static constexpr char IMMEDIATE_TASK[] = "immediate";

  void AddActionToQueue(const std::string& queueName, kiln::Action action);
  void AddActionToImmediate(kiln::Action action) { AddActionToQueue(IMMEDIATE_TASK, std::move(action)); }

  /// The queue keeps its place in the order.
  void ClearQueue(const std::string& queueName);

  static kiln::Routine ActionOneByOne(Actions actions) {
    return RunEach(InList(std::move(actions)), kiln::NextFrame());
  }
  static kiln::Routine ActionOneByOneWithDelay(Actions actions, float delay) {
    return RunEach(InList(std::move(actions)), kiln::Seconds(delay));
  }

  // The same on a script's own table, read afresh at each step; scripts know them by the names above.
  static kiln::Routine TableOneByOne(kiln::LuaValue actions) {
    return RunEach(InTable(std::move(actions)), kiln::NextFrame());
  }
  static kiln::Routine TableOneByOneWithDelay(kiln::LuaValue actions, float delay) {
    return RunEach(InTable(std::move(actions)), kiln::Seconds(delay));
  }

  static kiln::Routine ActionAfterDelay(kiln::Action action, float delay) {
    return DelayBetweenActions(nullptr, delay, std::move(action));
  }

  template <class T>
  static kiln::Routine ActionAfterDelay(kiln::Callback<void(std::type_identity_t<T>)> action, float delay, T argument) {
    return ActionAfterDelay([action, argument] { action(argument); }, delay);
  }

  static kiln::Routine DelayBetweenActions(kiln::Action first, float delay, kiln::Action second);

  // These two wait, then ask, until the answer is false.
  static kiln::Routine InfiniteDoOneAction(Predicate goOn, float interval) {
    return Repeat(std::move(goOn), kiln::Seconds(interval));
  }
  static kiln::Routine EveryFrameDoOneAction(Predicate goOn) { return Repeat(std::move(goOn), kiln::NextFrame()); }

  /// Fetches a file or a URL, and hands over the finished request whether or not it succeeded.
  static kiln::Routine WWWLoader(std::string path, kiln::Callback<void(std::shared_ptr<kiln::WebRequest>)> callback);

  static void Describe(kiln::Class<CoroutineRunner>& c);

 private:
  using Queue = std::deque<kiln::Action>;

  /// The action at an index, or nothing past the end. Asked at each step, so that a list may grow meanwhile.
  using ActionAt = std::function<std::optional<kiln::Action>(size_t index)>;

  static ActionAt InList(Actions actions);
  static ActionAt InTable(kiln::LuaValue actions);

  static kiln::Routine RunEach(ActionAt actionAt, kiln::Wait afterEach);
  static kiln::Routine Repeat(Predicate goOn, kiln::Wait beforeEach);

  void OnUpdate() override;
  bool RunNext(Queue& queue);

  kiln::OrderedMap<std::string, Queue> mQueuedActions;
};

}  // namespace plumwick
