/*
 * Keeps a list of renderers and writes one layer name and order to them. The list is a snapshot:
 * renderers added under the object later are not touched until it is gathered again.
 */
#include "input/ui/sort_layer_helper_script.h"

#include "kiln/graphics/renderers/renderer.h"

namespace plumwick {

void SortLayerHelperScript::OnCreate() {
  if (!autoSet) return;
  AutoGetContent();
  ResetValue();
}

// Gathers and applies a second time, which takes in renderers added since creation. It does
// nothing when autoSet is off.
void SortLayerHelperScript::OnFirstFrame() { OnCreate(); }

void SortLayerHelperScript::SetLayerName(const std::string& name) {
  layerName = name;
  AutoGetContent();
  ResetValue();
}

// Before anything has been gathered, the value is only stored; a later SetLayerName applies it
// together with the name.
void SortLayerHelperScript::SetLayerValue(int value) {
  layerValue = value;
  ResetValue();
}

void SortLayerHelperScript::AutoGetContent() { renderers = Object().GetComponentsInChildren<kiln::Renderer>(); }

void SortLayerHelperScript::ResetValue() {
  for (const kiln::Ref<kiln::Renderer>& renderer : renderers) {
    // Entries that are empty are skipped, so the list may have gaps.
    if (!renderer) continue;
    renderer->sortingLayerName = layerName;
    renderer->sortingOrder = layerValue;
  }
}

void SortLayerHelperScript::Describe(kiln::Class<SortLayerHelperScript>& c) {
  c.Field("renderers", &SortLayerHelperScript::renderers, kSaved | kScript)
      .Field("autoSet", &SortLayerHelperScript::autoSet, kSaved | kScript)
      .Field("layerName", &SortLayerHelperScript::layerName, kSaved)
      .Field("layerValue", &SortLayerHelperScript::layerValue, kSaved)
      .Property("LayerName", &SortLayerHelperScript::LayerName, &SortLayerHelperScript::SetLayerName)
      .Property("LayerValue", &SortLayerHelperScript::LayerValue, &SortLayerHelperScript::SetLayerValue)
      .Method("AutoGetContent", &SortLayerHelperScript::AutoGetContent)
      .Method("ResetValue", &SortLayerHelperScript::ResetValue);
}

KILN_CLASS(SortLayerHelperScript);

}  // namespace plumwick
