#pragma once

#include "input/ui/sort_layer_helper_script.h"

namespace plumwick {

/// Shows or hides one of the bonus's effects; a shown one is put on a sorting layer and order, so that it draws above
/// or below the panel's canvases. An effect the template lacks is skipped.
void ShowEffect(const kiln::Ref<SortLayerHelperScript>& effect, bool isShown, const std::string& layerName = {},
                int order = 0);

}  // namespace plumwick
