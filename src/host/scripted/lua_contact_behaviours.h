#pragma once

#include "host/scripted/lua_behaviour_message_base.h"

// The forwarders of a scripted component, one for each group of contact handlers that its class may define. Each calls
// its handlers with the instance and the other collider (triggers) or the collision record (collisions).
namespace plumwick {

/// Hands one kind of contact to the handlers named in `kHandlers`.
template <class Self>
class LuaContactBehaviour : public LuaBehaviourMessageBase {
 private:
  const Handlers& HandlerNames() const override { return Self::kHandlers; }
};

class LuaTriggerBehaviour final : public LuaContactBehaviour<LuaTriggerBehaviour> {
 public:
  static constexpr Handlers kHandlers = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static void Describe(kiln::Class<LuaTriggerBehaviour>& c);

 private:
  using ContactListener::OnTrigger;
  void OnTrigger(kiln::ContactPhase phase, kiln::Collider& other) override {
    Forward(phase, kiln::Ref<kiln::Collider>(other));
  }
};

class LuaTriggerBehaviour2D final : public LuaContactBehaviour<LuaTriggerBehaviour2D> {
 public:
  static constexpr Handlers kHandlers = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
  static void Describe(kiln::Class<LuaTriggerBehaviour2D>& c);

 private:
  using ContactListener::OnTrigger;
  void OnTrigger(kiln::ContactPhase phase, kiln::Collider2D& other) override {
    Forward(phase, kiln::Ref<kiln::Collider2D>(other));
  }
};

class LuaCollisionBehaviour final : public LuaContactBehaviour<LuaCollisionBehaviour> {
 public:
  static constexpr Handlers kHandlers = {"OnCollisionEnter", "", "OnCollisionExit"};
  static void Describe(kiln::Class<LuaCollisionBehaviour>& c);

 private:
  using ContactListener::OnCollision;
  void OnCollision(kiln::ContactPhase phase, const kiln::Collision& collision) override { Forward(phase, collision); }
};

class LuaCollisionBehaviour2D final : public LuaContactBehaviour<LuaCollisionBehaviour2D> {
 public:
  static constexpr Handlers kHandlers = {"OnCollisionEnter2D", "", "OnCollisionExit2D"};
  static void Describe(kiln::Class<LuaCollisionBehaviour2D>& c);

 private:
  using ContactListener::OnCollision;
  void OnCollision(kiln::ContactPhase phase, const kiln::Collision2D& collision) override { Forward(phase, collision); }
};

/// Apart from the others, since a stay comes every fixed step for as long as two touch.
class LuaCollisionStayBehaviour final : public LuaContactBehaviour<LuaCollisionStayBehaviour> {
 public:
  static constexpr Handlers kHandlers = {"", "OnCollisionStay", ""};
  static void Describe(kiln::Class<LuaCollisionStayBehaviour>& c);

 private:
  using ContactListener::OnCollision;
  void OnCollision(kiln::ContactPhase phase, const kiln::Collision& collision) override { Forward(phase, collision); }
};

class LuaCollisionStayBehaviour2D final : public LuaContactBehaviour<LuaCollisionStayBehaviour2D> {
 public:
  static constexpr Handlers kHandlers = {"", "OnCollisionStay2D", ""};
  static void Describe(kiln::Class<LuaCollisionStayBehaviour2D>& c);

 private:
  using ContactListener::OnCollision;
  void OnCollision(kiln::ContactPhase phase, const kiln::Collision2D& collision) override { Forward(phase, collision); }
};

}  // namespace plumwick
