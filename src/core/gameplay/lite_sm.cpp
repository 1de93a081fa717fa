/*
 * Runs a machine of named states: it keeps them by name, holds at most one as current, and tells
 * them when they are entered, updated and left. A change is normally asked for with SetNextState
 * and carried out by the next Update, which then does nothing else in that step. Asking for "None"
 * is the exception, as it ends the current state within the call. Handlers may call back into the
 * machine, so the order in which the fields change matters throughout.
 */
#include "core/gameplay/lite_sm.h"

#include "kiln/reflect/class.h"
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
  // An empty handler is left out, so the state has listeners only for the notices that were asked
  // for.
  auto state = std::make_shared<LiteState>();
  if (onEnter) state->OnEnter.Add(onEnter);
  if (onUpdate) state->OnUpdate.Add(onUpdate);
  if (onExit) state->OnExit.Add(onExit);
  return Add(name, std::move(state));
}

void LiteSM::Clear() {
  // A name that is still pending must be added again before the next Update, which would otherwise
  // throw.
  mCurState = nullptr;
  mStates.clear();
}

void LiteSM::Update(float deltaTime) {
  // The step that enters a state does not update it. If B is entered now, its TickTime is 0; a
  // following Update(0.02) makes that 0.02 and LoopTimes 1.
  if (mNextState != LiteState::kNone) return EnterPending();
  // The local copy keeps the state alive if its own handler calls Clear.
  if (const std::shared_ptr<LiteState> state = mCurState) {
    state->TickTime += deltaTime;
    state->OnNotifyUpdate();
  }
}

void LiteSM::SetNextState(const std::string& name) {
  // The lock turns away "None" as well.
  if (StateLocked) return;
  // This is set before the exit notice below, so a change requested by an exit handler during
  // "None" stays pending for the next Update.
  mNextState = mCurState && mCurState->Name == name ? LiteState::kNone : name;
  if (name != LiteState::kNone) return;
  ExitCurrent();
  mCurState = nullptr;
}

void LiteSM::EnterPending() {
  const auto found = mStates.find(mNextState);
  // The lookup comes before any change, so on a throw the current state stays current and has not
  // been told to exit. The name stays pending too, and each Update throws until that state is
  // added or another request replaces it.
  if (found == mStates.end()) throw kiln::Error("there is no state named \"{}\"", mNextState);
  const std::shared_ptr<LiteState> state = found->second;
  state->LastState = mCurState ? mCurState->Name : LiteState::kNone;
  state->TickTime = 0;
  // The old state is still current while its exit handlers run. A name they ask for is overwritten
  // by the next line, so the change already under way wins.
  ExitCurrent();
  mNextState = LiteState::kNone;
  // The new state is current and nothing is pending before its enter handlers run. They therefore
  // see it in CurState, and a change they ask for survives to the next Update.
  mCurState = state;
  state->OnNotifyEnter();
}

void LiteSM::ExitCurrent() {
  // A state that asks for "None" as it exits is not told again.
  const std::shared_ptr<LiteState> state = mCurState;
  // With no state the test stops before the exchange, so the flag is raised only when a notice
  // follows.
  if (!state || std::exchange(isExiting_, true)) return;
  kiln::Guarded([&] { state->OnNotifyExit(); });
  isExiting_ = false;
}

void LiteSM::Describe(kiln::Class<LiteSM>& c) {
  using Shared = LiteState::Shared;
  // Add has two overloads, and the casts pick which one each entry registers.
  c.Constructor<>()
      .Method("Add", static_cast<Shared (LiteSM::*)(const std::string&, Shared)>(&LiteSM::Add))
      .Names({"name", "state"})
      .Method("Add", static_cast<Shared (LiteSM::*)(const std::string&, Handler, Handler, Handler)>(&LiteSM::Add))
      .Names({"name", "onEnter", "onUpdate", "onExit"})
      .Defaults(Handler(), Handler(), Handler())
      .Method("Clear", &LiteSM::Clear)
      .Method("Update", &LiteSM::Update)
      .Names({"deltaTime"})
      .Property("NextState", &LiteSM::NextState, &LiteSM::SetNextState)
      .Property("CurState", &LiteSM::CurState)
      .Field("StateLocked", &LiteSM::StateLocked)
      .Method("SetIntParam", &LiteSM::SetIntParam)
      .Names({"name", "value"})
      .Method("SetFloatParam", &LiteSM::SetFloatParam)
      .Names({"name", "value"})
      .Method("SetLongParam", &LiteSM::SetLongParam)
      .Names({"name", "value"})
      .Method("SetBoolParam", &LiteSM::SetBoolParam)
      .Names({"name", "value"})
      .Method("SetStringParam", &LiteSM::SetStringParam)
      .Names({"name", "value"})
      .Method("SetVec3Param", &LiteSM::SetVec3Param)
      .Names({"name", "value"})
      .Method("SetGameObjParam", &LiteSM::SetGameObjParam)
      .Names({"name", "value"})
      .Method("GetIntParam", &LiteSM::GetIntParam)
      .Names({"name", "fallback"})
      .Defaults(0)
      .Method("GetFloatParam", &LiteSM::GetFloatParam)
      .Names({"name", "fallback"})
      .Defaults(0.0f)
      .Method("GetLongParam", &LiteSM::GetLongParam)
      .Names({"name", "fallback"})
      .Defaults(int64_t{0})
      .Method("GetBoolParam", &LiteSM::GetBoolParam)
      .Names({"name", "fallback"})
      .Defaults(false)
      .Method("GetStringParam", &LiteSM::GetStringParam)
      .Names({"name", "fallback"})
      .Defaults(std::string())
      .Method("GetVec3Param", &LiteSM::GetVec3Param)
      .Names({"name", "fallback"})
      .Defaults(kiln::Vector3())
      .Method("GetGameObjParam", &LiteSM::GetGameObjParam)
      .Names({"name", "fallback"})
      .Defaults(Object());
}

// A script that calls OnNotifyUpdate itself raises the event and adds to LoopTimes, but TickTime
// does not move, as LiteSM::Update advances it.
void LiteState::Describe(kiln::Class<LiteState>& c) {
  c.Constructor<>()
      .Field("Name", &LiteState::Name)
      .Field("LastState", &LiteState::LastState)
      .Field("TickTime", &LiteState::TickTime)
      .Field("LoopTimes", &LiteState::LoopTimes)
      // The machine it was added to, while that lives.
      .Property(
          "Performer",
          [](const LiteState& self) { return self.Performer ? self.Performer->weak_from_this().lock() : nullptr; },
          [](LiteState& self, std::shared_ptr<LiteSM> machine) { self.Performer = machine.get(); })
      .Event("OnUpdate", &LiteState::OnUpdate)
      .Event("OnEnter", &LiteState::OnEnter)
      .Event("OnExit", &LiteState::OnExit)
      .Method("OnNotifyUpdate", &LiteState::OnNotifyUpdate)
      .Method("OnNotifyEnter", &LiteState::OnNotifyEnter)
      .Method("OnNotifyExit", &LiteState::OnNotifyExit);
}

KILN_CLASS(LiteSM);
KILN_CLASS(LiteState);

}  // namespace plumwick
