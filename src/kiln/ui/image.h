#pragma once

#include "kiln/ui/graphic.h"

namespace kiln {

class Sprite;

/// Shows a sprite or, without one, a plain rectangle of its colour.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;

  /// Whether a sprite with a border keeps it as it is, and stretches only its middle. Where there is no room for the
  /// border, it shrinks.
  bool sliced = true;
  float borderScale = 1;

  /// Whether a sprite that is not sliced keeps its shape, as large as fits.
  bool preserveAspect = false;

  /// One unit for each of the sprite's pixels.
  void SetNativeSize() override;

  static void Describe(Class<Image>& c);

 protected:
  void BuildMesh(UiMesh& mesh) override;
  void AddMeshInputs(Fingerprint& inputs) const override;
};

}  // namespace kiln
