/*
 * Runs queued actions from OnUpdate and supplies routines for lists, delays and repeats. The
 * queues live in one ordered map, and RunNext takes single actions from them. The list routines
 * share RunEach, which asks an ActionAt for one item per step; InList and InTable supply that
 * function for a C++ list or a Lua table.
 */
#include "core/routines/coroutine_runner.h"

namespace plumwick {

using namespace kiln;

void CoroutineRunner::AddActionToQueue(const std::string& queueName, Action action) {
  mQueuedActions[queueName].push_back(std::move(action));
}

void CoroutineRunner::ClearQueue(const std::string& queueName) {
  // Looked up with find, as indexing would create an unknown queue and give it a place in the
  // order.
  if (const auto found = mQueuedActions.find(queueName); found != mQueuedActions.end()) found->second.clear();
}

bool CoroutineRunner::RunNext(Queue& queue) {
  if (queue.empty()) return false;
  // Taken off the queue before it runs: the action may then clear or extend its own queue, and one
  // that throws is not run again next frame.
  const Action action = std::move(queue.front());
  queue.pop_front();
  action();
  return true;
}

void CoroutineRunner::OnUpdate() {
  if (const auto immediate = mQueuedActions.find(IMMEDIATE_TASK); immediate != mQueuedActions.end()) {
    // Immediate actions added by immediate actions run in this same loop, so one that always adds
    // another would never let the frame finish.
    while (RunNext(immediate->second)) {
    }
  }
  // Adding a queue moves no other, so one made by an action is served in this pass if it comes after.
  for (auto& entry : mQueuedActions) RunNext(entry.second);
}

CoroutineRunner::ActionAt CoroutineRunner::InList(Actions actions) {
  return [actions](size_t index) -> std::optional<Action> {
    if (!actions || index >= actions->size()) return std::nullopt;
    // Returned as a copy, so a running action may append to the list even if the vector then moves
    // its storage.
    return (*actions)[index];
  };
}

CoroutineRunner::ActionAt CoroutineRunner::InTable(LuaValue actions) {
  if (!actions.IsTable()) throw Error("the actions must be a table of functions");
  return [actions](size_t index) -> std::optional<Action> {
    // Lua lists start at 1, so index 0 reads item 1.
    const LuaValue item = actions.Get(static_cast<int64_t>(index) + 1);
    // A nil ends the list: of {f, nil, g} only f runs.
    if (!item) return std::nullopt;
    if (!item.IsFunction()) throw Error("action {} of the list is not a function", index + 1);
    return item.As<Action>();
  };
}

// The wait follows the last action too: three actions with a 2 s wait run at about 0, 2 and 4 s,
// and the routine ends at about 6.
Routine CoroutineRunner::RunEach(ActionAt actionAt, Wait afterEach) {
  for (size_t i = 0;; ++i) {
    const std::optional<Action> action = actionAt(i);
    if (!action) break;
    (*action)();
    co_await afterEach;
  }
}

Routine CoroutineRunner::DelayBetweenActions(Action first, float delay, Action second) {
  first();
  co_await Seconds(delay);
  second();
}

// `goOn` is both the work and the test: if its third answer is false, there were three waits and
// three calls.
Routine CoroutineRunner::Repeat(Predicate goOn, Wait beforeEach) {
  do {
    co_await beforeEach;
  } while (goOn());
}

Routine CoroutineRunner::WWWLoader(std::string path, Callback<void(std::shared_ptr<WebRequest>)> callback) {
  // A path such as data/a.txt gets the file scheme, while one that names its own scheme is fetched
  // as it stands.
  const std::shared_ptr<WebRequest> request = WebRequest::Get(path.find("://") == path.npos ? "file://" + path : path);
  co_await request;
  callback(request);
}

void CoroutineRunner::Describe(Class<CoroutineRunner>& c) {
  c.Constant("IMMEDIATE_TASK", std::string(IMMEDIATE_TASK))
      .Method("AddActionToQueue", &CoroutineRunner::AddActionToQueue)
      .Names({"queueName", "action"})
      .Method("AddActionToImmediate", &CoroutineRunner::AddActionToImmediate)
      .Names({"action"})
      .Method("ClearQueue",
              [](CoroutineRunner& self, std::optional<std::string> name) { self.ClearQueue(name.value_or("")); })
      .Names({"name"})
      .Static("ActionOneByOne", &CoroutineRunner::TableOneByOne)
      .Names({"actions"})
      .Static("ActionOneByOneWithDelay", &CoroutineRunner::TableOneByOneWithDelay)
      .Names({"actions", "delay"})
      .Static("ActionAfterDelay", [](Action action, float delay) { return ActionAfterDelay(std::move(action), delay); })
      .Names({"action", "delay"})
      .Static("ActionAfterDelay",
              [](Callback<void(Value)> action, float delay, Value argument) {
                return ActionAfterDelay<Value>(std::move(action), delay, std::move(argument));
              })
      .Names({"action", "delay", "argument"})
      .Static("DelayBetweenActions", &CoroutineRunner::DelayBetweenActions)
      .Names({"first", "delay", "second"})
      .Static("InfiniteDoOneAction", &CoroutineRunner::InfiniteDoOneAction)
      .Names({"goOn", "interval"})
      .Static("EveryFrameDoOneAction", &CoroutineRunner::EveryFrameDoOneAction)
      .Names({"goOn"})
      .Static("WWWLoader", &CoroutineRunner::WWWLoader)
      .Names({"path", "callback"});
}

KILN_CLASS(CoroutineRunner);

}  // namespace plumwick
