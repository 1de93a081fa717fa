#pragma once

#include <optional>

#include "kiln/physics/3d/physics_body.h"

namespace kiln {

/// Ties the body on its object to another, or to the spot where it starts. It rests at the length it has in its first
/// fixed step after it is enabled, pulls along the line between its anchors only, and is stable however stiff it is.
class SpringJoint : public Component {
 public:
  Ref<PhysicsBody> connectedBody;
  Vector3 anchor;           ///< In its own object's space.
  Vector3 connectedAnchor;  ///< In the connected body's.
  float spring = 10;        ///< Force for each unit of stretch.
  float damper = 0.2f;      ///< Force for each unit a second.

  /// The spring is slack while its stretch is between these two.
  float minDistance = 0;
  float maxDistance = 0;

  static void Describe(Class<SpringJoint>& c);

 private:
  friend class physics::Simulation;

  struct Rest {
    Ref<PhysicsBody> connectedBody;
    Vector3 spot;
    float length;
  };

  void OnEnable() override;
  void OnDisable() override;

  std::optional<Rest> rest_;
  bool hasReportedNumbers_ = false;
};

}  // namespace kiln
