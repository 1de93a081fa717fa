#pragma once

#include <array>

#include "kiln/graphics/draw_queue.h"
#include "kiln/graphics/renderers/particle_emitter.h"

namespace plumwick {

/// One tapered ribbon of at most MaxIndex points, oldest first, in fractions of the screen. Its vertex buffer is made
/// once and rewritten in place, so drawing it allocates nothing. The oldest point dies out at a fixed interval.
class PMScratchRender {
 public:
  static constexpr int MaxIndex = 12;
  static constexpr int kVertexCapacity = 144;

  PMScratchRender();

  void SetProperties(std::shared_ptr<kiln::Material> mat, float with, float forwardLength,
                     const kiln::Color& bottomColor, const kiln::Color& topColor, const kiln::Color& midColor,
                     float zvalue, float dieoutTime, float minWith);

  /// No points, and the effect's emission off.
  void Clear();

  /// Drops the oldest point when it holds MaxIndex already.
  void AddNewPoint(const kiln::Vector2& point);

  /// MaxIndex points evenly from `star` to `end`, both included.
  void AddScratch(const kiln::Vector2& star, const kiln::Vector2& end);

  bool CanRender() const { return mLastIndex > 2; }

  /// Draws into the active target and lets one point die out, when it holds more than two.
  void Render();

  int PointCount() const { return mLastIndex; }
  int VertexCount() const { return mVertexCount; }
  std::span<const kiln::Vertex> Vertices() const { return {mVertexes.data(), static_cast<size_t>(mVertexCount)}; }
  const kiln::Vector2& PointAt(int index) const { return mPaths[static_cast<size_t>(index)]; }

  bool IsUsed = false;
  int Tag = INT32_MIN;
  kiln::Ref<kiln::ParticleEmitter> Effect;

 private:
  void BuildVertices();
  void DieOut();
  void Put(const kiln::Vector2& point, const kiln::Color32& color);

  float mScratchWith = 1;
  kiln::Color mTopColor = kiln::Color::White();
  kiln::Color mMidColor{1, 0, 0, 1};
  kiln::Color mBottomColor = kiln::Color::White();
  float mForwardLength = 10;
  int mLastIndex = 0;
  std::array<kiln::Vertex, kVertexCapacity> mVertexes;
  int mVertexCount = 0;
  std::shared_ptr<kiln::Material> mMaterial;
  float mZValue = 0;
  float mMinWith = 0.001f;
  float mDieoutTime = 0;
  float mDieoutTimeRec = 0;
  std::array<kiln::Vector2, MaxIndex> mPaths;
  std::array<kiln::Vector2, MaxIndex> mUpper;
  std::array<kiln::Vector2, MaxIndex> mLower;
};

}  // namespace plumwick
