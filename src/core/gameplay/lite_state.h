#pragma once

#include <string>

#include "kiln/object/event.h"

namespace plumwick {

class LiteSM;

/// One state of a LiteSM. Give it behaviour through its events, or by overriding the notices.
class LiteState {
 public:
  /// The name that stands for no state.
  static constexpr char kNone[] = "None";

  virtual ~LiteState() = default;

  virtual void OnNotifyUpdate() {
    ++LoopTimes;
    OnUpdate.Raise(*this);
  }

  virtual void OnNotifyEnter() {
    LoopTimes = 0;
    OnEnter.Raise(*this);
  }

  virtual void OnNotifyExit() { OnExit.Raise(*this); }

  std::string Name = kNone;
  std::string LastState = kNone;  ///< The state that was current when this one was entered.
  float TickTime = 0;             ///< Seconds since it was entered.
  int LoopTimes = 0;              ///< Updates since it was entered.
  LiteSM* Performer = nullptr;

  kiln::Event<LiteState&> OnUpdate, OnEnter, OnExit;
};

}  // namespace plumwick
