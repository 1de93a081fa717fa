#include "panels/bonus/effect_sorting.h"

#include "kiln/graphics/renderers/renderer.h"
#include "kiln/ui/canvas.h"

namespace plumwick {

void ShowEffect(const kiln::Ref<kiln::SceneObject>& effect, bool isShown, const std::string& layerName, int order) {
  if (!effect) return;
  effect->SetActive(isShown);
  if (!isShown) return;
  for (const kiln::Ref<kiln::Canvas>& canvas : effect->GetComponentsInChildren<kiln::Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingLayer = layerName;
    canvas->sortingOrder = order;
  }
  for (const kiln::Ref<kiln::Renderer>& renderer : effect->GetComponentsInChildren<kiln::Renderer>()) {
    renderer->sortingLayerName = layerName;
    renderer->sortingOrder = order;
  }
}

}  // namespace plumwick
