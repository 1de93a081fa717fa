/*
 * Binds the contact handlers of a Lua instance once, in Setup, and calls them by contact phase in
 * Forward. The phase's enum value indexes both the name array and the handler array, so the two
 * must keep the same order. A handler that the script assigns later is not seen until Setup runs
 * again.
 */
#include "host/scripted/lua_behaviour_message_base.h"

#include "host/scripted/lua_behaviour_base.h"

namespace plumwick {

using namespace kiln;

void LuaBehaviourMessageBase::Setup(LuaBehaviour& luaBehaviour) {
  mLuaBehaviour = &luaBehaviour;
  const LuaValue& instance = luaBehaviour.returnScriptEnv;
  const Handlers& names = HandlerNames();
  for (size_t phase = 0; phase < names.size(); ++phase) {
    // A phase without a name, or a missing instance, stores null; that also clears what an earlier
    // Setup bound, and Forward returns early on it.
    handlers_[phase] = names[phase].empty() || !instance
                           ? nullptr
                           : instance.Get(std::string(names[phase])).As<decltype(handlers_)::value_type>();
  }
}

bool LuaBehaviourMessageBase::Handles(const LuaValue& instance, const Handlers& handlers) {
  return std::ranges::any_of(
      handlers, [&](std::string_view name) { return !name.empty() && instance.Get(std::string(name)).IsFunction(); });
}

void LuaBehaviourMessageBase::Forward(ContactPhase phase, const Value& contact) const {
  const auto& handler = handlers_[static_cast<size_t>(phase)];
  if (!handler || !mLuaBehaviour) return;
  // The component's instance as it is now: it has none once it is torn down.
  if (const LuaValue& instance = mLuaBehaviour->returnScriptEnv) handler(instance, contact);
}

void LuaBehaviourMessageBase::Describe(Class<LuaBehaviourMessageBase>& c) {
  c.Field("mLuaBehaviour", &LuaBehaviourMessageBase::mLuaBehaviour, kSaved | kScript);
}

KILN_CLASS(LuaBehaviourMessageBase);

}  // namespace plumwick
