/*
 * Queues JSON log entries and hands them to a resend callback in batches while the device is
 * online. AddNewLog and AddUnsent fill one shared queue, even before Init; OnUpdate drains it once
 * Init has given a callback, and otherwise saves changes at intervals.
 */
#include "platform/tracking/bf_broken_network_log.h"

#include "kiln/system/device.h"

namespace plumwick {

BFBrokenNetworkLog::State& BFBrokenNetworkLog::GetState() { return kiln::Service<State>(); }

OfflineQueue& BFBrokenNetworkLog::Queue() {
  std::optional<OfflineQueue>& queue = GetState().jsonList;
  if (!queue) queue.emplace(BFKeyName, SaveMaxNum);
  return *queue;
}

void BFBrokenNetworkLog::Init(kiln::Transform& parent, ResendDelegate resend) {
  State& state = GetState();
  // A second call is ignored together with its callback.
  if (std::exchange(state.IsInit, true)) return;
  state.Resend = std::move(resend);
  Queue();
  kiln::SceneObject::Create("BFBrokenNetworkLog", &parent)->AddComponent<BFBrokenNetworkLog>();
}

void BFBrokenNetworkLog::AddNewLog(std::string json) { Queue().Add(std::move(json)); }

void BFBrokenNetworkLog::AddUnsent(std::string json) {
  AddNewLog(std::move(json));
  // Later updates wait until this time; a batch already running in OnUpdate is still finished.
  GetState().resumeTime = kiln::Time::Real() + kPauseAfterFailure;
}

void BFBrokenNetworkLog::Save() { Queue().Save(); }

void BFBrokenNetworkLog::OnUpdate() {
  State& state = GetState();
  OfflineQueue& queue = Queue();
  if (queue.IsEmpty()) return;
  const bool maySend = kiln::Device::IsOnline() && state.Resend && kiln::Time::Real() >= state.resumeTime;
  if (maySend) {
    for (const std::string& json : queue.TakeFront(SendNumPer)) {
      if (!json.empty()) state.Resend(json);
    }
    return Save();
  }
  if (!queue.HasChanged()) return;
  // Counts only while unsaved changes wait, so frames without changes do not bring the next save
  // closer.
  state.UpdateTime += kiln::Time::UnscaledDelta();
  if (state.UpdateTime < SaveTimeGap) return;
  state.UpdateTime = 0;
  Save();
}

void BFBrokenNetworkLog::OnPause(bool paused) {
  if (paused) Save();
}

void BFBrokenNetworkLog::OnTeardown() {
  State* state = kiln::FindService<State>();
  if (!state) return;
  // Saved before the reset below, which drops the queue and lets Init run again.
  if (state->jsonList) state->jsonList->Save();
  *state = State();
}

void BFBrokenNetworkLog::Describe(kiln::Class<BFBrokenNetworkLog>&) {}

KILN_CLASS(BFBrokenNetworkLog);

}  // namespace plumwick
