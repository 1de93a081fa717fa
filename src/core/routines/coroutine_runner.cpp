#include "core/routines/coroutine_runner.h"

namespace plumwick {

using namespace kiln;

void CoroutineRunner::AddActionToQueue(const std::string& queueName, Action action) {
  mQueuedActions[queueName].push_back(std::move(action));
}

void CoroutineRunner::ClearQueue(const std::string& queueName) {
  if (const auto found = mQueuedActions.find(queueName); found != mQueuedActions.end()) found->second.clear();
}

bool CoroutineRunner::RunNext(Queue& queue) {
  if (queue.empty()) return false;
  const Action action = std::move(queue.front());
  queue.pop_front();
  action();
  return true;
}

void CoroutineRunner::OnUpdate() {
  if (const auto immediate = mQueuedActions.find(IMMEDIATE_TASK); immediate != mQueuedActions.end()) {
    while (RunNext(immediate->second)) {
    }
  }
  // Adding a queue moves no other, so one made by an action is served in this pass if it comes after.
  for (auto& entry : mQueuedActions) RunNext(entry.second);
}

Routine CoroutineRunner::RunEach(Actions actions, Wait afterEach) {
  for (size_t i = 0; actions && i < actions->size(); ++i) {
    const Action action = (*actions)[i];
    action();
    co_await afterEach;
  }
}

Routine CoroutineRunner::DelayBetweenActions(Action first, float delay, Action second) {
  first();
  co_await Seconds(delay);
  second();
}

Routine CoroutineRunner::Repeat(Predicate goOn, Wait beforeEach) {
  do {
    co_await beforeEach;
  } while (goOn());
}

Routine CoroutineRunner::WWWLoader(std::string path, Callback<void(std::shared_ptr<WebRequest>)> callback) {
  const std::shared_ptr<WebRequest> request = WebRequest::Get(path.find("://") == path.npos ? "file://" + path : path);
  co_await request;
  callback(request);
}

KILN_CLASS(CoroutineRunner);

}  // namespace plumwick
