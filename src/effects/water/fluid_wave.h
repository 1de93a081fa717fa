#pragma once

#include "effects/water/wave_info.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/draw_queue.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/kiln.h"
#include "kiln/physics/3d/collider.h"

namespace plumwick {

/// A liquid inside a container: a disc of rings and spokes whose rim follows the container's inner wall (found by
/// rays from the centre), a side wall and a bottom. Ripples spread from points of the surface as damped sine waves
/// whose heights add up; a press on the surface starts one. Its arrays are made once, so a frame allocates nothing.
class PMFluidWave : public kiln::Component {
 public:
  kiln::Event<kiln::Ref<PMFluidWave>> OnTouch;

  // What a ripple gets unless it is given other values.
  float MoveSpeed = 5;
  float MaxRange = 1;
  float Frequency = 3;
  float Duration = 1;
  float Damping = 0.1f;
  float DestoryDamping = 0.5f;
  float DestoryDelay = 6;

  /// How far the rim rays reach, in world units.
  float MaxRadius = 10;

  /// Spokes (at least 3) and rings (at least 1).
  int Precision = 12;
  int PrecisionCircle = 15;
  /// Each frame, a red line along each vertex's normal in the main camera's picture, and the number of ripples in the
  /// log.
  bool IsDebug = false;
  int MaxWaveCount = 10;
  int EdgeLayerMask = -1;

  float BaseHeight() const { return mBaseHeight; }

  /// The rim, the rings and the touch box follow in the next frame.
  void SetBaseHeight(float height);
  const kiln::Color& GetColor() const { return mColor; }
  void SetColor(const kiln::Color& color);
  float SmoothValue() const { return mSmoothValue; }
  void SetSmoothValue(float value);

  void AddWaveInLocalPosition(const kiln::Vector2& pos);
  void AddWaveInLocalPosition(const kiln::Vector2& pos, float moveSpeed, float maxRange, float frequency, float damping,
                              float duration, float destoryDamping, float destoryDelay);
  void AddWaveInWorldPosition(const kiln::Vector3& pos);
  void AddWaveInWorldPosition(const kiln::Vector3& pos, float moveSpeed, float maxRange, float frequency, float damping,
                              float duration, float destoryDamping, float destoryDelay);

  /// A press on the surface starts a ripple where the first finger's ray meets it.
  void OnPress(bool isPressed);

  const std::vector<PMWaveInfo>& Waves() const { return mWaves; }
  const std::shared_ptr<kiln::Mesh>& GetMesh() const { return mMesh; }

  static void Describe(kiln::Class<PMFluidWave>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
  void CastRim(float height);
  void LayOutSurface();
  void UpdateNormals();
  void BuildIndices();
  void ShowDebug();
  void DrawNormals();
  int Ring(int k, int j) const { return 1 + k * mSpokes + (j % mSpokes + mSpokes) % mSpokes; }
  int Bottom(int j) const { return mSpokes * mRings + 1 + (j % mSpokes + mSpokes) % mSpokes; }

  float mBaseHeight = 1;
  kiln::Color mColor{0.1f, 0.8f, 1, 0.9f};
  float mSmoothValue = 5;
  std::shared_ptr<kiln::Mesh> mMesh;
  kiln::Ref<kiln::MeshRenderer> mMeshRender;
  std::vector<kiln::Vector3> mVertices;
  std::vector<kiln::Color> mColors;
  std::vector<kiln::Vector3> mNormals;
  std::vector<int> mIndices;
  int mWaveVerticeEndIndex = 0;
  std::vector<kiln::Vector3> mRayTests;
  std::vector<PMWaveInfo> mWaves;
  bool mBaseHeightDirty = false;
  kiln::Ref<kiln::BoxCollider> mCollider;
  kiln::Ref<kiln::Camera> mDebugCamera;
  std::vector<kiln::Vertex> mDebugLines;
  int mSpokes = 12;
  int mRings = 15;
};

}  // namespace plumwick
