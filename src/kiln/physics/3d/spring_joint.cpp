/*
 * Puts a spring in the 3D world's list while it is enabled and takes it out on disable; the pull
 * itself is worked out there.
 */
#include "kiln/physics/3d/spring_joint.h"

#include "kiln/physics/3d/world_3d.h"

namespace kiln {

void SpringJoint::OnEnable() {
  // Empty makes Pull measure the rest length afresh, so a spring that is enabled again does not
  // keep its old one.
  rest_.reset();
  Service<physics::World3D>().Join(*this);
}

void SpringJoint::OnDisable() { Service<physics::World3D>().Leave(*this); }

void SpringJoint::Describe(Class<SpringJoint>& c) {
  c.Field("connectedBody", &SpringJoint::connectedBody, kSaved | kScript)
      .Field("anchor", &SpringJoint::anchor, kSaved | kScript)
      .Field("connectedAnchor", &SpringJoint::connectedAnchor, kSaved | kScript)
      .Field("spring", &SpringJoint::spring, kSaved | kScript)
      .Field("damper", &SpringJoint::damper, kSaved | kScript)
      .Field("minDistance", &SpringJoint::minDistance, kSaved | kScript)
      .Field("maxDistance", &SpringJoint::maxDistance, kSaved | kScript);
}

KILN_CLASS(SpringJoint);

}  // namespace kiln
