#pragma once

#include <vector>

#include "kiln/input/ui_event.h"

namespace kiln {

/// Finds objects under a point of the screen for the event system, which runs from the moment that one is enabled.
class Raycaster : public Component {
 public:
  /// Adds what it finds to `hits`, in any order.
  virtual void Raycast(const Vector2& screenPoint, std::vector<PointerHit>& hits) = 0;

  static void Describe(Class<Raycaster>& c);

 protected:
  // An override calls these.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kiln
