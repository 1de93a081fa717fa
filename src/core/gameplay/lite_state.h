#pragma once

#include <memory>
#include <string>

#include "kiln/object/event.h"
#include "kiln/reflect/fwd.h"

namespace plumwick {

class LiteSM;

/// One state of a LiteSM. Give it behaviour through its events, or by overriding the notices. Its handlers get the
/// state itself, so it lives in a shared pointer, as Add and scripts make it.
class LiteState : public std::enable_shared_from_this<LiteState> {
 public:
  using Shared = std::shared_ptr<LiteState>;

  /// The name that stands for no state.
  static constexpr char kNone[] = "None";

  virtual ~LiteState() = default;

  virtual void OnNotifyUpdate() {
    ++LoopTimes;
    OnUpdate.Raise(shared_from_this());
  }

  virtual void OnNotifyEnter() {
    LoopTimes = 0;
    OnEnter.Raise(shared_from_this());
  }

  virtual void OnNotifyExit() { OnExit.Raise(shared_from_this()); }

  std::string Name = kNone;
  std::string LastState = kNone;  ///< The state that was current when this one was entered.
  float TickTime = 0;             ///< Seconds since it was entered.
  int LoopTimes = 0;              ///< Updates since it was entered.
  LiteSM* Performer = nullptr;

  kiln::Event<Shared> OnUpdate, OnEnter, OnExit;

  static void Describe(kiln::Class<LiteState>& c);
};

}  // namespace plumwick
