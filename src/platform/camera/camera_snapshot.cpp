/*
 * Renders a camera on request into a texture that this component owns. Creation makes the texture,
 * either screen-sized or from the saved width and height, and Snap lends it to the camera for a
 * single render. Both size setters replace the texture and record the size and which of the two
 * modes is in force.
 */
#include "platform/camera/camera_snapshot.h"

#include "kiln/graphics/screen.h"

namespace plumwick {
namespace {

constexpr int kDepthBits = 24;

}  // namespace

void CameraSnapshot::OnCreate() {
  m_Camera = Object().GetComponent<kiln::Camera>();
  if (!m_Camera) kiln::LogWarning("CameraSnapshot: {} has no camera component", Object().Name());
  if (renderTextureSizeFollowScreen) {
    SetRenderTextureSizeFollowScreen();
  } else {
    SetRenderTextureSize(renderTextureWidth, renderTextureHeight);
  }
}

// The old texture is destroyed, not resized, so whoever took renderTexture before a size change
// has to take it again.
void CameraSnapshot::MakeTexture(int width, int height) {
  if (renderTexture) renderTexture->Destroy();
  renderTexture = std::make_shared<kiln::RenderTexture>(width, height, kDepthBits);
}

void CameraSnapshot::SetRenderTextureSizeFollowScreen() {
  renderTextureWidth = kiln::Screen::Width();
  renderTextureHeight = kiln::Screen::Height();
  MakeTexture(renderTextureWidth, renderTextureHeight);
  renderTextureSizeFollowScreen = true;
}

void CameraSnapshot::SetRenderTextureSize(int width, int height) {
  MakeTexture(width, height);
  renderTextureWidth = width;
  renderTextureHeight = height;
  renderTextureSizeFollowScreen = false;
}

void CameraSnapshot::Snap() {
  if (!m_Camera) return;
  // The exchange puts in the snapshot's value and keeps the camera's own for the way back. The
  // default mask of -1 has all bits set.
  const int ownMask = std::exchange(m_Camera->cullingMask, cullingMask);
  std::shared_ptr<kiln::RenderTexture> ownTarget = std::exchange(m_Camera->targetTexture, renderTexture);
  m_Camera->Render();
  m_Camera->cullingMask = ownMask;
  m_Camera->targetTexture = std::move(ownTarget);
}

void CameraSnapshot::Describe(kiln::Class<CameraSnapshot>& c) {
  c.Field("cullingMask", &CameraSnapshot::cullingMask, kSaved)
      .Field("renderTextureSizeFollowScreen", &CameraSnapshot::renderTextureSizeFollowScreen, kSaved)
      .Field("renderTextureWidth", &CameraSnapshot::renderTextureWidth, kSaved)
      .Field("renderTextureHeight", &CameraSnapshot::renderTextureHeight, kSaved);
}

KILN_CLASS(CameraSnapshot);

}  // namespace plumwick
