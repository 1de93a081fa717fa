#pragma once

#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Plays a flip-book from one sheet picture on a mesh: the material's main texture is cut once into a grid of frames,
/// shown in turn at a fixed rate, with its offset scrolling; the mesh's vertices can bob on phases of their own, as a
/// flag or water weed does. The sheet must be readable.
class PMSpriteSheet : public kiln::Component {
 public:
  /// Frames per row and rows; below 1 counts as 1.
  int TileX = 8;
  int TileY = 8;
  float RollingSpeedX = 0;
  float RollingSpeedY = 0;

  /// Vertical swing of the vertices in local units; 0 leaves the mesh alone.
  float WaveRange = 0.1f;

  /// Degrees of phase a second.
  float WaveFrequency = 1;
  float Frames = 24;

  const std::vector<std::shared_ptr<kiln::Texture>>& SegmentTextures() const { return mSegmentTextures; }

  static void Describe(kiln::Class<PMSpriteSheet>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
  void CutSheet();

  kiln::Ref<kiln::MeshRenderer> mMeshRender;
  kiln::Ref<kiln::MeshFilter> mMeshFilter;
  std::vector<std::shared_ptr<kiln::Texture>> mSegmentTextures;
  float mSpriteSheetIndex = 0;
  std::vector<float> mVerticesTime;
  std::vector<kiln::Vector3> mVertices;
  std::vector<kiln::Vector3> mMoved;
  bool mIsReady = false;
};

}  // namespace plumwick
