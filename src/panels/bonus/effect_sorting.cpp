#include "panels/bonus/effect_sorting.h"

namespace plumwick {

void ShowEffect(const kiln::Ref<SortLayerHelperScript>& effect, bool isShown, const std::string& layerName, int order) {
  if (!effect) return;
  effect->Object().SetActive(isShown);
  if (!isShown) return;
  // Active first: the helper gathers only the renderers of active objects.
  effect->SetLayerName(layerName);
  effect->SetLayerValue(order);
}

}  // namespace plumwick
