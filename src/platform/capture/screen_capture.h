#pragma once

#include <optional>

#include "core/gameplay/scene_helpers.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/textures/render_texture.h"
#include "kiln/kiln.h"

// Photographs of the running scene: a camera rendered into an off-screen target and read into the last screenshot,
// clips of it, a watermark shown and rendered over it a little later, and saving as PNG into the temporary folder, to
// any path or into the device's album.
namespace plumwick::ZNUtils {

using EventAppendWatermarkOver = kiln::Callback<void(std::shared_ptr<kiln::Texture> resultTexture)>;

/// The one watermark job.
struct AppendWatermarkInfo {
  bool NeedAppendWatermark = false;
  /// Seconds of game time left before it runs.
  float WaitTime = 1;
  kiln::Ref<kiln::SceneObject> CurWatermarkTemp;
  /// The main camera's drawing order before the job changed it.
  float UICameraDepth = 0;
  EventAppendWatermarkOver OnAppendWatermarkOver;

  static void Describe(kiln::Class<AppendWatermarkInfo>& c);
};

struct CaptureState {
  CaptureState();

  /// Screen-sized at its creation, with depth; kept until ReleaseLastScreenshot.
  std::shared_ptr<kiln::RenderTexture> s_lastCSRender;
  std::shared_ptr<kiln::Texture> s_lastCSTexture;
  /// The file the last screenshot was loaded from; none when it was rendered.
  std::optional<std::string> s_lastCSFromFileName;
  std::shared_ptr<AppendWatermarkInfo> s_watermarkInfo = std::make_shared<AppendWatermarkInfo>();
  /// The camera whose drawing order a pending job changed; it gets its own back however the job ends.
  kiln::Ref<kiln::Camera> watermarkCamera;
};

CaptureState& Capture();

/// With the main camera; none when there is none. A `cullingMask` of -1 leaves the camera's own.
std::shared_ptr<kiln::Texture> CaptureScreen(bool isTransparent, int cullingMask);
std::shared_ptr<kiln::Texture> CaptureScreen(const kiln::Ref<kiln::Camera>& camera, bool isTransparent,
                                             int cullingMask);
/// A rectangle of the last capture, which becomes the last screenshot. Every clip reads the whole capture.
std::shared_ptr<kiln::Texture> ClipCaptureScreenTexture(int x, int y, int w, int h, bool isTransparent);
/// Waits at most 3 s of real time for the file; none when it does not come.
std::shared_ptr<kiln::Texture> CaptureScreenFromFile(const std::string& fullPath);
std::shared_ptr<kiln::Texture> GetLastScreenshotTexture2D();
void ReleaseLastScreenshot();

/// Shows the template, and `waitTime` seconds later renders the main camera over the capture at `cameraDepth`,
/// hides the template again and calls back with the result. A new job replaces one that has not run. Without a
/// capture it logs and starts nothing; without a template or a main camera it throws.
void AppendWatermarkTemplate(const kiln::Ref<kiln::SceneObject>& watermarkTemplate, EventAppendWatermarkOver callback,
                             float waitTime, int cameraDepth);
/// The watermark's step, once a frame after the updates.
void AdvanceWatermark();

/// The `T` of the template's descendant "Texture"; an error is logged when it has none.
template <class T>
kiln::Ref<T> GetWatermarkTemplateTexture(const kiln::Ref<kiln::SceneObject>& watermarkTemplate) {
  if (!watermarkTemplate) return nullptr;
  const kiln::Ref<kiln::SceneObject> texture = FindGameObjectByNameInAllChildren(watermarkTemplate, "Texture");
  const kiln::Ref<T> found = texture ? texture->GetComponent<T>() : nullptr;
  if (!found) kiln::LogError("Error Watermark Template!");
  return found;
}

template <class T>
kiln::Ref<T> FindComponent(const kiln::Ref<kiln::SceneObject>& go, const std::string& name) {
  const kiln::Ref<kiln::SceneObject> found = FindGameObjectByNameInAllChildren(go, name);
  return found ? found->GetComponent<T>() : nullptr;
}

/// True when something was written: a copy of the file the screenshot came from, or its PNG.
bool SaveLastScreenshot(const std::string& toFileNameFullPath, bool isTransparent);
/// To the temporary folder's "screenshot.png"; that path, or none when nothing was written.
std::optional<std::string> SaveLastScreenshot(bool isTransparent);
std::string SaveTextureToTemporaryFolderPath(const std::shared_ptr<kiln::Texture>& texture);
std::string SaveTextureToDisk(const std::shared_ptr<kiln::Texture>& texture, const std::string& fileNameFullPath);
std::string SaveGifToTemporaryFolderPath(const std::string& path);
std::string SaveGifToDisk(const std::string& path, const std::string& fileNameFullPath);

// Into the album folder that the Android side gives, named by the local time; a second save in the same second gets
// a suffix. The Android side is then told of the file.
void SaveTextureToSystemAlbum(const std::shared_ptr<kiln::Texture>& texture, const std::string& folderName);
/// The album folder is named after the file's own folder.
void SaveGifToSystemAlbum(const std::string& path);
/// Nothing when there is nothing to save.
void SaveLastScreenshotToSystemAlbum(const std::string& folderName);

}  // namespace plumwick::ZNUtils
