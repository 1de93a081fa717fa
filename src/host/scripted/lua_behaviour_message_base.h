#pragma once

#include <array>
#include <string_view>

#include "kiln/physics/contact_listener.h"
#include "kiln/script/lua_value.h"

namespace plumwick {

class LuaBehaviour;

/// Hands the physics contacts of its object to the instance of a Lua-scripted component. The component adds one only
/// for the contacts that its class handles, so that an object whose script handles none pays nothing for them.
class LuaBehaviourMessageBase : public kiln::Component, public kiln::ContactListener {
 public:
  /// The handlers that the enter, stay and exit of a contact call, by name; empty for a phase that is not forwarded.
  using Handlers = std::array<std::string_view, 3>;

  kiln::Ref<LuaBehaviour> mLuaBehaviour;

  /// Keeps the component, and reads this forwarder's handlers from its instance. A handler that the instance lacks
  /// is never called.
  virtual void Setup(LuaBehaviour& luaBehaviour);

  /// Whether an instance defines any of these handlers.
  static bool Handles(const kiln::LuaValue& instance, const Handlers& handlers);

  static void Describe(kiln::Class<LuaBehaviourMessageBase>& c);

 protected:
  /// Calls the phase's handler with the component's instance as it is now, and the contact.
  void Forward(kiln::ContactPhase phase, const kiln::Value& contact) const;

 private:
  virtual const Handlers& HandlerNames() const = 0;

  std::array<kiln::Callback<void(kiln::LuaValue, kiln::Value)>, 3> handlers_;
};

}  // namespace plumwick
