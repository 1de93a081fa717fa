#pragma once

#include "kiln/kiln.h"

namespace kiln {
class Canvas;
}

namespace plumwick {

/// What cross-promotion needs of its neighbours that it cannot name itself. The app fills it.
struct PromotionHooks {
  /// Opens the parent gate, landscape or not, under the canvas, and tells whether it was passed. While it is empty, an
  /// app whose settings want the gate opens nothing that the gate guards.
  kiln::Callback<void(bool isLandscape, kiln::Ref<kiln::Canvas> canvas, kiln::Callback<void(bool)> onResult)>
      showParentGate;
};

PromotionHooks& GetPromotionHooks();

}  // namespace plumwick
