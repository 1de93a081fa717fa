#pragma once

#include "kiln/graphics/camera.h"
#include "kiln/graphics/textures/render_texture.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Placed on a camera: renders it once, on request, into a render texture of its own with a layer mask of its own,
/// and leaves the camera as it was.
class CameraSnapshot : public kiln::Component {
 public:
  void Snap();
  void SetRenderTextureSize(int width, int height);
  void SetRenderTextureSizeFollowScreen();

  static void Describe(kiln::Class<CameraSnapshot>& c);

  int cullingMask = -1;
  bool renderTextureSizeFollowScreen = true;
  int renderTextureWidth = 0;
  int renderTextureHeight = 0;
  std::shared_ptr<kiln::RenderTexture> renderTexture;

 private:
  void OnCreate() override;
  void MakeTexture(int width, int height);

  kiln::Ref<kiln::Camera> m_Camera;
};

}  // namespace plumwick
