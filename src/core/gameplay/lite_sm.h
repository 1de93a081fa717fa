#pragma once

#include <map>

#include "core/gameplay/lite_state.h"
#include "kiln/object/scene_object.h"

namespace plumwick {

/// A small machine of named states, which its owner steps once a frame. The states share a store of parameters, in
/// which one name can hold a value of each type.
class LiteSM : public std::enable_shared_from_this<LiteSM> {
 public:
  using Handler = kiln::Callback<void(LiteState::Shared)>;
  using Object = kiln::Ref<kiln::SceneObject>;

  LiteSM() = default;
  LiteSM(const LiteSM&) = delete;

  /// Throws for a name that is taken, and for "None".
  std::shared_ptr<LiteState> Add(const std::string& name, std::shared_ptr<LiteState> state);
  std::shared_ptr<LiteState> Add(const std::string& name, Handler onEnter, Handler onUpdate, Handler onExit);

  /// Forgets every state, without an exit. The pending name and the parameters stay.
  void Clear();

  /// Makes a pending change, or else updates the current state. Throws while the pending name has no state.
  void Update(float deltaTime);

  const std::shared_ptr<LiteState>& CurState() const { return mCurState; }
  const std::string& NextState() const { return mNextState; }

  /// Asks for a change at the next Update. The current state's name cancels one, and "None" ends that state at once.
  void SetNextState(const std::string& name);

  int SetIntParam(const std::string& name, int value) { return Set(name, value); }
  float SetFloatParam(const std::string& name, float value) { return Set(name, value); }
  int64_t SetLongParam(const std::string& name, int64_t value) { return Set(name, value); }
  bool SetBoolParam(const std::string& name, bool value) { return Set(name, value); }
  std::string SetStringParam(const std::string& name, const std::string& value) { return Set(name, value); }
  kiln::Vector3 SetVec3Param(const std::string& name, kiln::Vector3 value) { return Set(name, value); }
  Object SetGameObjParam(const std::string& name, Object value) { return Set(name, value); }

  int GetIntParam(const std::string& name, int fallback = 0) const { return Get(name, fallback); }
  float GetFloatParam(const std::string& name, float fallback = 0) const { return Get(name, fallback); }
  int64_t GetLongParam(const std::string& name, int64_t fallback = 0) const { return Get(name, fallback); }
  bool GetBoolParam(const std::string& name, bool fallback = false) const { return Get(name, fallback); }
  std::string GetStringParam(const std::string& name, std::string fallback = {}) const { return Get(name, fallback); }
  kiln::Vector3 GetVec3Param(const std::string& name, kiln::Vector3 fallback = {}) const { return Get(name, fallback); }
  Object GetGameObjParam(const std::string& name, Object fallback = nullptr) const { return Get(name, fallback); }

  /// Blocks requests, but not a change that is already pending.
  bool StateLocked = false;

  static void Describe(kiln::Class<LiteSM>& c);

 private:
  template <class T>
  using Named = std::map<std::string, T>;

  template <class T>
  T Set(const std::string& name, const T& value) {
    return std::get<Named<T>>(params_)[name] = value;
  }

  template <class T>
  T Get(const std::string& name, const T& fallback) const {
    const Named<T>& params = std::get<Named<T>>(params_);
    const auto found = params.find(name);
    return found == params.end() ? fallback : found->second;
  }

  void EnterPending();
  void ExitCurrent();

  Named<std::shared_ptr<LiteState>> mStates;
  std::tuple<Named<int>, Named<float>, Named<int64_t>, Named<bool>, Named<std::string>, Named<kiln::Vector3>,
             Named<Object>>
      params_;
  std::shared_ptr<LiteState> mCurState;
  std::string mNextState = LiteState::kNone;
  bool isExiting_ = false;
};

}  // namespace plumwick
