/*
 * Describes and registers the six contact forwarders. Each one names LuaBehaviourMessageBase as
 * its base directly, passing over the LuaContactBehaviour template between them, which has no
 * description of its own.
 */
#include "host/scripted/lua_contact_behaviours.h"

namespace plumwick {

void LuaTriggerBehaviour::Describe(kiln::Class<LuaTriggerBehaviour>& c) { c.Base<LuaBehaviourMessageBase>(); }
void LuaTriggerBehaviour2D::Describe(kiln::Class<LuaTriggerBehaviour2D>& c) { c.Base<LuaBehaviourMessageBase>(); }
void LuaCollisionBehaviour::Describe(kiln::Class<LuaCollisionBehaviour>& c) { c.Base<LuaBehaviourMessageBase>(); }
void LuaCollisionBehaviour2D::Describe(kiln::Class<LuaCollisionBehaviour2D>& c) { c.Base<LuaBehaviourMessageBase>(); }

void LuaCollisionStayBehaviour::Describe(kiln::Class<LuaCollisionStayBehaviour>& c) {
  c.Base<LuaBehaviourMessageBase>();
}

void LuaCollisionStayBehaviour2D::Describe(kiln::Class<LuaCollisionStayBehaviour2D>& c) {
  c.Base<LuaBehaviourMessageBase>();
}

// A new forwarder needs a line here as well as its own Describe above.
KILN_CLASS(LuaTriggerBehaviour);
KILN_CLASS(LuaTriggerBehaviour2D);
KILN_CLASS(LuaCollisionBehaviour);
KILN_CLASS(LuaCollisionBehaviour2D);
KILN_CLASS(LuaCollisionStayBehaviour);
KILN_CLASS(LuaCollisionStayBehaviour2D);

}  // namespace plumwick
