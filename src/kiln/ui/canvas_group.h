#pragma once

#include "kiln/object/scene_object.h"

namespace kiln {

/// Fades or locks its object and everything under it. Groups inside groups multiply.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;    ///< Whether controls answer.
  bool blocksRaycasts = true;  ///< Whether graphics can be hit; if not, pointers pass through them.

  static void Describe(Class<CanvasGroup>& c);
};

}  // namespace kiln
