#pragma once

#include "kiln/ui/graphic.h"

namespace kiln {

/// Shows a texture of any kind or, without one, a plain rectangle of its colour.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  /// The radius of every corner, unless `cornerRadii` has one above zero for it: bottom left, top left, top right and
  /// bottom right. None is more than half the shorter side.
  float cornerRadius = 0;
  Vector4 cornerRadii;

  void SetNativeSize() override;

  static void Describe(Class<RawImage>& c);

 protected:
  void BuildMesh(UiMesh& mesh) override;
  void AddMeshInputs(Fingerprint& inputs) const override;
};

}  // namespace kiln
