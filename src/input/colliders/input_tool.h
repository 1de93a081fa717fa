#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Whether the pointer is over the UI, for the components that read the pointer themselves.
class InputTool {
 public:
  /// True when `isOnUI` is set, which makes every answer true.
  static bool CheckMouseOnUI();

  /// Whether the event system's latest ray for the first touch, or for the mouse when no finger is down, hit anything.
  /// That is UI, and scene objects too whenever a physics raycaster sits on a camera.
  static bool CheckMouseOnUiCanvas();

  static bool IsOnUI();
  static void SetOnUI(bool isOnUI);

  static void Describe(kiln::Class<InputTool>& c);
};

}  // namespace plumwick
