#pragma once

#include "kiln/kiln.h"

namespace kiln {
class Renderer;
}

namespace plumwick {

/// Puts the renderers under an object on one sorting layer and order, so that sprites and effects draw above or below
/// a canvas. Set LayerName first, which gathers the renderers, and LayerValue second.
class SortLayerHelperScript : public kiln::Component {
 public:
  std::vector<kiln::Ref<kiln::Renderer>> renderers;
  /// Gather and apply when created and when first active.
  bool autoSet = false;

  const std::string& LayerName() const { return layerName; }
  /// Gathers the renderers again and applies.
  void SetLayerName(const std::string& name);
  int LayerValue() const { return layerValue; }
  /// Applies to the renderers gathered before.
  void SetLayerValue(int value);

  /// Every renderer on the object and under it, inactive objects left out.
  void AutoGetContent();
  void ResetValue();

  static void Describe(kiln::Class<SortLayerHelperScript>& c);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;

  std::string layerName;
  int layerValue = 0;
};

}  // namespace plumwick
