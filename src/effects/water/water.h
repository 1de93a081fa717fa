#pragma once

#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Makes its object a water surface: a flat grid mesh centred on it, wave settings for its material's shader (such as
/// "PMShader/Water"), the main camera's depth texture, and a second camera that draws the scene without the water into
/// the refraction picture that the shader reads. The waves themselves are the shader's work.
class Water : public kiln::Component {
 public:
  /// The object layer of water, which the refraction camera leaves out.
  static constexpr int kWaterLayer = 4;
  static constexpr std::string_view kCameraSuffix = "______pemra_refraction_camera";

  /// Grid cells along x and z; below 1 counts as 1.
  int TileWidth = 10;
  int TileHeight = 10;
  float TileScale = 1;
  float WaveAmplitude = 2;
  float WaveFrequency = 1;
  float WaveSteepness = 10;
  float WaveSpeed = 1;
  float WaveDirection = 0;

  /// The refraction picture's size as a fraction of the main camera's.
  float RenderTexturePrecision = 1;

  void ResetMesh();
  void ResetWave();
  void ResetRefractionTexture();

  const kiln::Ref<kiln::Camera>& RefractionCamera() const { return mRefractionCamera; }

  static void Describe(kiln::Class<Water>& c);

 private:
  void OnCreate() override;
  void OnTeardown() override;
  void BeforeRender();

  kiln::Ref<kiln::Camera> mRefractionCamera;
  std::shared_ptr<kiln::Material> mMaterial;
};

}  // namespace plumwick
