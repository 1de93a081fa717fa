#pragma once

#include "kiln/skeleton/skeleton_player.h"
#include "kiln/ui/graphic.h"

namespace kiln {

/// An animated skeleton in the UI: its origin is the rectangle's pivot, and a pixel of its file is a unit. The
/// rectangle is only what pointers hit. It draws its pages' textures with the graphic's material.
class UiSkeleton : public Graphic, public SkeletonPlayer {
 public:
  /// In place of the texture of every page.
  std::shared_ptr<Texture> overrideTexture;

  void Refresh() override { MarkDirty(); }

  /// The size of the present pose.
  void SetNativeSize() override;

  static void Describe(Class<UiSkeleton>& c);

 private:
  void OnUpdate() override { AdvanceFrame(); }
  void OnLateUpdate() override;
  void BuildMesh(UiMesh& mesh) override;
};

}  // namespace kiln
