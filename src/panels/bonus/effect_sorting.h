#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Shows or hides an effect and puts what draws it, its canvases and renderers, on a sorting layer and order, so that
/// it draws above or below the bonus panel's canvases.
void ShowEffect(const kiln::Ref<kiln::SceneObject>& effect, bool isShown, const std::string& layerName = {},
                int order = 0);

}  // namespace plumwick
