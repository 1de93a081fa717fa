#include "core/gameplay/lite_sm.h"

#include "kiln/system/error.h"
#include "kiln/system/log.h"

namespace plumwick {

std::shared_ptr<LiteState> LiteSM::Add(const std::string& name, std::shared_ptr<LiteState> state) {
  if (!state || name == LiteState::kNone) throw kiln::Error("LiteSM.Add needs a state, and a name other than None");
  state->Name = name;
  state->Performer = this;
  if (!mStates.emplace(name, state).second) throw kiln::Error("there is already a state named \"{}\"", name);
  return state;
}

std::shared_ptr<LiteState> LiteSM::Add(const std::string& name, Handler onEnter, Handler onUpdate, Handler onExit) {
  auto state = std::make_shared<LiteState>();
  state->OnEnter.Add(onEnter);
  state->OnUpdate.Add(onUpdate);
  state->OnExit.Add(onExit);
  return Add(name, std::move(state));
}

void LiteSM::Clear() {
  mCurState = nullptr;
  mStates.clear();
}

void LiteSM::Update(float deltaTime) {
  if (mNextState != LiteState::kNone) return EnterPending();
  if (const std::shared_ptr<LiteState> state = mCurState) {
    state->TickTime += deltaTime;
    state->OnNotifyUpdate();
  }
}

void LiteSM::SetNextState(const std::string& name) {
  if (StateLocked) return;
  mNextState = mCurState && mCurState->Name == name ? LiteState::kNone : name;
  if (name != LiteState::kNone) return;
  ExitCurrent();
  mCurState = nullptr;
}

void LiteSM::EnterPending() {
  const auto found = mStates.find(mNextState);
  if (found == mStates.end()) throw kiln::Error("there is no state named \"{}\"", mNextState);
  const std::shared_ptr<LiteState> state = found->second;
  state->LastState = mCurState ? mCurState->Name : LiteState::kNone;
  state->TickTime = 0;
  ExitCurrent();
  mNextState = LiteState::kNone;
  mCurState = state;
  state->OnNotifyEnter();
}

void LiteSM::ExitCurrent() {
  // A state that asks for "None" as it exits is not told again.
  const std::shared_ptr<LiteState> state = mCurState;
  if (!state || std::exchange(isExiting_, true)) return;
  kiln::Guarded([&] { state->OnNotifyExit(); });
  isExiting_ = false;
}

}  // namespace plumwick
