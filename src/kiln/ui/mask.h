#pragma once

#include "kiln/object/scene_object.h"

namespace kiln {

/// Shows what is under its object only inside the shape of the object's graphic or, if it has none, inside its
/// rectangle. Nothing under it can be hit outside the rectangle. A canvas with its own sorting escapes it.
class Mask final : public Component {
 public:
  bool showGraphic = true;

  static void Describe(Class<Mask>& c);

 private:
  void OnCreate() override;
};

}  // namespace kiln
