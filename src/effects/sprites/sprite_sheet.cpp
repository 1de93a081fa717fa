/*
 * Drives the material and the mesh from one per-frame update, after a one-time setup on the first
 * frame. Setup refuses to go on without a material and a mesh, and otherwise keeps the rest
 * positions, a random phase per vertex and the cut frames. A sheet that cannot be cut only leaves
 * the frame list empty, so scrolling and bobbing still run. Each update picks the frame, moves the
 * offset, then rebuilds the vertices from their rest positions.
 */
#include "effects/sprites/sprite_sheet.h"

#include "core/geometry/geometry.h"
#include "kiln/system/random.h"

namespace plumwick {

using namespace kiln;

namespace {

/// A scene's non-finite setting or step counts as 0: it stops what it drives rather than poison the mesh.
float Finite(float value) { return std::isfinite(value) ? value : 0; }

}  // namespace

void PMSpriteSheet::OnFirstFrame() {
  mMeshRender = Object().GetComponent<MeshRenderer>();
  mMeshFilter = Object().GetComponent<MeshFilter>();
  const bool hasMaterial = mMeshRender && mMeshRender->SharedMaterial();
  const bool hasMesh = mMeshFilter && mMeshFilter->sharedMesh;
  if (!hasMaterial) LogError("Need a MeshRender and material!!!!");
  if (!hasMesh) LogError("Need a mMeshFilter and mesh!!!!");
  if (!hasMaterial || !hasMesh) return;  // it has nothing to play on
  const std::shared_ptr<Mesh>& mesh = mMeshFilter->OwnMesh();
  mVertices = mesh->Positions();
  mMoved = mVertices;
  mVerticesTime.resize(mVertices.size());
  // Phases are in degrees and random, so neighbouring vertices do not swing in step.
  for (float& phase : mVerticesTime) phase = Random::Float(0, 360);
  CutSheet();
  mIsReady = true;
}

void PMSpriteSheet::CutSheet() {
  mSegmentTextures.clear();
  mSpriteSheetIndex = 0;
  const std::shared_ptr<Texture> sheet = mMeshRender->SharedMaterial()->MainTexture();
  if (!sheet || !sheet->IsReadable()) {
    LogError("PMSpriteSheet on \"{}\": its sheet must be a readable picture", Object().Name());
    return;
  }
  const int columns = std::max(TileX, 1), rows = std::max(TileY, 1);
  // Whole division drops what does not fit: a sheet 100 texels wide in 8 columns gives frames of
  // 12, and the last 4 columns of texels are unused.
  const int width = sheet->Width() / columns, height = sheet->Height() / rows;
  if (width < 1 || height < 1) {
    LogError("PMSpriteSheet on \"{}\": a {} x {} sheet has no room for {} x {} frames", Object().Name(), sheet->Width(),
             sheet->Height(), columns, rows);
    return;
  }
  const Pixels& pixels = sheet->GetPixels();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      Pixels block(width, height);
      // The sheet is shifted so that the wanted cell lands on the block's origin. Row 0 comes from
      // the highest y: with 8 rows of 64 texels, frame 0 is pasted at (0, -448).
      block.Paste(pixels, -j * width, -(rows - 1 - i) * height);
      auto frame = std::make_shared<Texture>(std::move(block));
      frame->name = fmt::format("{} {}", sheet->name, i * columns + j);
      frame->wrap = sheet->wrap;
      mSegmentTextures.push_back(std::move(frame));
    }
  }
}

void PMSpriteSheet::OnUpdate() {
  if (!mIsReady) return;
  const float dt = Time::Delta();
  const std::shared_ptr<Material> material = mMeshRender->OwnMaterial();
  if (!mSegmentTextures.empty()) {
    // The position stays within one loop, so that a long play keeps its precision.
    const auto count = static_cast<float>(mSegmentTextures.size());
    mSpriteSheetIndex = std::fmod(mSpriteSheetIndex + Finite(dt * Frames), count);
    // A negative Frames plays backwards: fmod keeps the sign, so -0.5 of 64 frames becomes 63.5.
    if (mSpriteSheetIndex < 0) mSpriteSheetIndex += count;
    // Adding the count to a tiny negative position can round to the count itself, one past the
    // last frame.
    const size_t frame = std::min(static_cast<size_t>(mSpriteSheetIndex), mSegmentTextures.size() - 1);
    material->SetMainTexture(mSegmentTextures[frame]);
  }
  material->mainTextureOffset += Vector2(Finite(RollingSpeedX * dt), Finite(RollingSpeedY * dt));
  const float range = Finite(WaveRange);
  if (range == 0) return;
  const float phaseStep = Finite(dt * WaveFrequency);
  for (size_t i = 0; i < mVertices.size(); ++i) {
    // Each height starts from the rest position, so the swing never accumulates.
    mMoved[i] = {mVertices[i].x, mVertices[i].y + range * ZNUtils::HighPerformanceSin(mVerticesTime[i]),
                 mVertices[i].z};
    mVerticesTime[i] = std::fmod(mVerticesTime[i] + phaseStep, 360.0f);
  }
  mMeshFilter->OwnMesh()->SetPositions(mMoved);
}

void PMSpriteSheet::Describe(Class<PMSpriteSheet>& c) {
  c.Field("TileX", &PMSpriteSheet::TileX, kSetting)
      .Field("TileY", &PMSpriteSheet::TileY, kSetting)
      .Field("RollingSpeedX", &PMSpriteSheet::RollingSpeedX, kSetting)
      .Field("RollingSpeedY", &PMSpriteSheet::RollingSpeedY, kSetting)
      .Field("WaveRange", &PMSpriteSheet::WaveRange, kSetting)
      .Field("WaveFrequency", &PMSpriteSheet::WaveFrequency, kSetting)
      .Field("Frames", &PMSpriteSheet::Frames, kSetting)
      .Property("SegmentTextures", &PMSpriteSheet::SegmentTextures);
}

KILN_CLASS(PMSpriteSheet);

}  // namespace plumwick
