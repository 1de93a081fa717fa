#pragma once

#include "kiln/ui/raw_image.h"

namespace plumwick {

/// A raw image with rounded corners: three quads and a fan of TriangleNum triangles in each corner. The UV rectangle's
/// x and y are the bottom-left UV corner and its width and height the top-right one.
class RoundCornerRawImage : public kiln::RawImage {
 public:
  static constexpr int MaxTriangleNum = 20;
  static constexpr int MinTriangleNum = 1;

  /// In UI units; at most half the shorter side.
  float Radius = 10;
  /// Per corner, kept within MinTriangleNum and MaxTriangleNum.
  int TriangleNum = 10;

  static void Describe(kiln::Class<RoundCornerRawImage>& c);

 protected:
  void BuildMesh(kiln::UiMesh& mesh) override;
  void AddMeshInputs(kiln::Fingerprint& inputs) const override;
};

}  // namespace plumwick
