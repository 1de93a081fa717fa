/*
 * Keeps one last screenshot in a shared state, which the capture, clip, watermark and save
 * functions read and replace. A rendered capture leaves both a render target and a texture read
 * from it; one loaded from a file leaves a texture and the file's name. Clips and watermarks need
 * the render target, so they have to follow a CaptureScreen with no release between. The save
 * functions prefer the file name to the texture. A watermark job is only noted at first and is
 * carried out by a later frame's AdvanceWatermark.
 */
#include "platform/capture/screen_capture.h"

#include "bridge/bridge.h"
#include "core/files/folders.h"
#include "core/gameplay/scene_helpers.h"
#include "core/text/date_stamps.h"
#include "kiln/graphics/screen.h"
#include "kiln/net/web_request.h"
#include "kiln/system/files.h"

namespace plumwick::ZNUtils {
namespace {

constexpr char kNoCapture[] = "Please use CaptureScreen before call me!";
constexpr int kDepthBits = 24;
constexpr double kFileWaitSeconds = 3;
constexpr char kScreenshotName[] = "screenshot.png";
constexpr char kTextureName[] = "temptexture.png";
constexpr char kGifName[] = "tempgif.gif";

// The camera gets its former target back, so its normal output goes on after this one render.
void RenderInto(kiln::Camera& camera, const std::shared_ptr<kiln::RenderTexture>& target) {
  std::shared_ptr<kiln::RenderTexture> previous = std::exchange(camera.targetTexture, target);
  camera.Render();
  camera.targetTexture = std::move(previous);
}

// ReadPixels takes its pixels from the active render target, so the source is made active first
// and released again afterwards.
void ReadWhole(const std::shared_ptr<kiln::RenderTexture>& source, kiln::Texture& texture) {
  kiln::RenderTexture::SetActive(source);
  texture.ReadPixels({0, 0, static_cast<float>(source->Width()), static_cast<float>(source->Height())});
  kiln::RenderTexture::SetActive(nullptr);
}

kiln::TextureFormat FormatFor(bool isTransparent) {
  return isTransparent ? kiln::TextureFormat::kRgba : kiln::TextureFormat::kRgb;
}

void WriteBytes(const std::string& path, std::string_view bytes) { kiln::ReplaceFile(path, bytes); }

// The null check throws before the callers reach their write, so a missing texture leaves an
// existing file as it was.
std::string PngOf(const std::shared_ptr<kiln::Texture>& texture) {
  if (!texture) throw kiln::Error("there is no texture to save");
  return texture->EncodePng();
}

void SaveToAlbum(std::string_view bytes, const std::string& folderName, const std::string& suffix) {
  // No answer and an empty answer are treated alike.
  const kiln::Path folder = CallAction_Retstr(ACTION_RETSTR_GET_ALBUM_PATH, folderName).value_or("");
  // Without a folder the picture would land wherever the app happens to run.
  if (folder.empty()) throw kiln::Error("the device gave no album folder for \"{}\"", folderName);
  const std::string stamp = GetSystemYMDHMS();
  kiln::Path target = folder / (stamp + suffix);
  // Looks for the first free name: with stamp S and suffix .png it tries S.png, then S_1.png, then
  // S_2.png.
  for (int copy = 1; std::filesystem::exists(target); ++copy)
    target = folder / fmt::format("{}_{}{}", stamp, copy, suffix);
  WriteBytes(target, bytes);
  // The device is told only after the write, when the file is there to be found.
  CallAction_Void(ACTION_VOID_RESCAN_MEDIA_FILE, target.string());
  CallAction_Void(ACTION_IOS_SAVEPHOTO_TO_ALBUM);
}

}  // namespace

CaptureState::CaptureState() {
  // The step is hooked up together with the state it works on. The lambda holds no pointer;
  // AdvanceWatermark fetches the state itself.
  Hooks().onLateUpdate.Add([] { AdvanceWatermark(); });
}

CaptureState& Capture() { return kiln::Service<CaptureState>(); }

std::shared_ptr<kiln::Texture> CaptureScreen(bool isTransparent, int cullingMask) {
  const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
  if (!camera) {
    kiln::LogInfo("ZNUtils CaptureScreen: not found the mainCamera.");
    return nullptr;
  }
  return CaptureScreen(camera, isTransparent, cullingMask);
}

std::shared_ptr<kiln::Texture> CaptureScreen(const kiln::Ref<kiln::Camera>& camera, bool isTransparent,
                                             int cullingMask) {
  CaptureState& state = Capture();
  // The save functions look at the file name first. Left in place, it would make them save the
  // older file instead of this capture.
  state.s_lastCSFromFileName.reset();
  const int ownMask = camera->cullingMask;
  if (cullingMask != -1) camera->cullingMask = cullingMask;
  const int width = kiln::Screen::Width();
  const int height = kiln::Screen::Height();
  if (!state.s_lastCSRender) state.s_lastCSRender = std::make_shared<kiln::RenderTexture>(width, height, kDepthBits);
  std::shared_ptr<kiln::Texture>& texture = state.s_lastCSTexture;
  // A texture of the right size is used again, so a pointer returned by an earlier capture then
  // shows the new picture. After a change of screen size, or after a clip of another size, the old
  // texture is destroyed and replaced.
  if (texture && (texture->Width() != width || texture->Height() != height)) {
    texture->Destroy();
    texture.reset();
  }
  if (!texture) texture = std::make_shared<kiln::Texture>(width, height, FormatFor(isTransparent));
  RenderInto(*camera, state.s_lastCSRender);
  ReadWhole(state.s_lastCSRender, *texture);
  // Put back only after the render, which is the step that needs the borrowed mask.
  camera->cullingMask = ownMask;
  return texture;
}

// The rectangle is always measured on the render target, not on the previous clip: after a clip at
// (200, 200), one at (10, 10) still starts 10 pixels into the full capture. A screenshot loaded
// from a file has no render target and is refused here.
std::shared_ptr<kiln::Texture> ClipCaptureScreenTexture(int x, int y, int w, int h, bool isTransparent) {
  CaptureState& state = Capture();
  if (!state.s_lastCSRender || !state.s_lastCSTexture) {
    kiln::LogError(kNoCapture);
    return nullptr;
  }
  auto clip = std::make_shared<kiln::Texture>(w, h, FormatFor(isTransparent));
  // The texture handed out before is gone from here on; callers have to use the returned clip.
  state.s_lastCSTexture->Destroy();
  kiln::RenderTexture::SetActive(state.s_lastCSRender);
  clip->ReadPixels({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
  kiln::RenderTexture::SetActive(nullptr);
  state.s_lastCSTexture = clip;
  return clip;
}

std::shared_ptr<kiln::Texture> CaptureScreenFromFile(const std::string& fullPath) {
  // Clears the texture as well as the render target, so a load that fails cannot return the
  // previous picture.
  ReleaseLastScreenshot();
  CaptureState& state = Capture();
  state.s_lastCSFromFileName = fullPath;
  const std::string url = fullPath.find("://") == std::string::npos ? "file://" + fullPath : fullPath;
  const std::shared_ptr<kiln::WebRequest> request =
      kiln::WebRequest::SendAndWait({.url = url, .timeout = kFileWaitSeconds});
  if (!request->Succeeded()) {
    kiln::LogWarning("ZNUtils CaptureScreenFromFile: {} did not come: {}", fullPath, request->ErrorText());
    return nullptr;
  }
  try {
    state.s_lastCSTexture = kiln::Texture::Decode(request->Bytes(), true);
  } catch (const kiln::Error& failure) {
    kiln::LogError("ZNUtils CaptureScreenFromFile: {} is no picture: {}", fullPath, failure.what());
  }
  // Still null when decoding failed, since the release above emptied it.
  return state.s_lastCSTexture;
}

std::shared_ptr<kiln::Texture> GetLastScreenshotTexture2D() { return Capture().s_lastCSTexture; }

// May be called with nothing captured, or twice. The pictures are destroyed outright, so pointers
// that callers still hold do not keep them usable.
void ReleaseLastScreenshot() {
  CaptureState& state = Capture();
  if (state.s_lastCSRender) state.s_lastCSRender->Destroy();
  if (state.s_lastCSTexture) state.s_lastCSTexture->Destroy();
  state.s_lastCSRender.reset();
  state.s_lastCSTexture.reset();
}

namespace {

/// Gives the camera of the last job its drawing order back, once: a job that runs, is replaced or is refused leaves
/// the camera as it found it.
void RestoreCameraDepth(CaptureState& state) {
  // The exchange clears the reference, which makes a second call do nothing. The depth comes from
  // the job, so this has to run before a new job overwrites UICameraDepth.
  const kiln::Ref<kiln::Camera> camera = std::exchange(state.watermarkCamera, nullptr);
  if (camera) camera->depth = state.s_watermarkInfo->UICameraDepth;
}

}  // namespace

void AppendWatermarkTemplate(const kiln::Ref<kiln::SceneObject>& watermarkTemplate, EventAppendWatermarkOver callback,
                             float waitTime, int cameraDepth) {
  CaptureState& state = Capture();
  AppendWatermarkInfo& job = *state.s_watermarkInfo;
  // Must come before the depth is read below. If a pending job had moved the camera from 0 to 5,
  // the new job would otherwise record 5 as the camera's own depth.
  RestoreCameraDepth(state);
  if (job.CurWatermarkTemp) job.CurWatermarkTemp->SetActive(false);
  job.CurWatermarkTemp = nullptr;
  const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main();
  const bool hasCapture = state.s_lastCSRender && state.s_lastCSTexture;
  // A refusal also cancels the job that was pending, whose template is already hidden and whose
  // callback is dropped. The missing capture is tested first, so it is logged even when the
  // template or the camera is missing too.
  if (!hasCapture || !watermarkTemplate || !camera) {
    job.WaitTime = 0;
    job.NeedAppendWatermark = false;
    job.OnAppendWatermarkOver = nullptr;
    if (!hasCapture) return kiln::LogError(kNoCapture);
    throw kiln::Error(watermarkTemplate ? "a watermark needs a main camera to render it"
                                        : "a watermark needs a template to show");
  }
  // Overwrites the callback of a job that has not run, which is therefore not called.
  job.OnAppendWatermarkOver = std::move(callback);
  job.CurWatermarkTemp = watermarkTemplate;
  job.WaitTime = waitTime;
  job.NeedAppendWatermark = true;
  job.UICameraDepth = camera->depth;
  state.watermarkCamera = camera;
  camera->depth = static_cast<float>(cameraDepth);
  // The template is visible from now on, through the whole wait, and not just for the render.
  watermarkTemplate->SetActive(true);
}

void AdvanceWatermark() {
  CaptureState& state = Capture();
  AppendWatermarkInfo& job = *state.s_watermarkInfo;
  if (!job.NeedAppendWatermark) return;
  // A job is due at the first step that finds its time below zero, not at the one that brings it to zero.
  if (job.WaitTime >= 0) {
    // With a wait of 1 and steps of 0.5 s the time goes to 0.5, 0 and -0.5, and the job runs on
    // the fourth call. Even a wait of 0 spends one call here.
    job.WaitTime -= kiln::Time::Delta();
    return;
  }
  // Cleared before the work, so the job is not run again next frame even if a step below throws.
  job.NeedAppendWatermark = false;
  if (const kiln::Ref<kiln::Camera> camera = kiln::Camera::Main(); camera && state.s_lastCSRender) {
    // Goes into the capture's own target, so clips taken afterwards contain the watermark too.
    RenderInto(*camera, state.s_lastCSRender);
    if (state.s_lastCSTexture) ReadWhole(state.s_lastCSRender, *state.s_lastCSTexture);
  }
  // Also when the capture was released during the wait, or the main camera is another one by now.
  RestoreCameraDepth(state);
  if (job.CurWatermarkTemp) job.CurWatermarkTemp->SetActive(false);
  // The callback receives null when the screenshot was released during the wait. It comes last,
  // after the camera and the template are back as they were.
  job.OnAppendWatermarkOver(state.s_lastCSTexture);
}

bool SaveLastScreenshot(const std::string& toFileNameFullPath, bool) {
  const CaptureState& state = Capture();
  if (state.s_lastCSFromFileName) {
    // The file is copied as it is, without decoding and encoding it again.
    kiln::ReplaceFileWithCopy(toFileNameFullPath, *state.s_lastCSFromFileName);
    return true;
  }
  if (!state.s_lastCSTexture) return false;
  WriteBytes(toFileNameFullPath, state.s_lastCSTexture->EncodePng());
  return true;
}

std::optional<std::string> SaveLastScreenshot(bool isTransparent) {
  // The name is appended without a separator, so the folder path has to end in one. It is also
  // fixed, so the next save goes to the same file.
  std::string path = GetTemporaryFolderPath() + kScreenshotName;
  if (!SaveLastScreenshot(path, isTransparent)) return std::nullopt;
  return path;
}

std::string SaveTextureToTemporaryFolderPath(const std::shared_ptr<kiln::Texture>& texture) {
  return SaveTextureToDisk(texture, GetTemporaryFolderPath() + kTextureName);
}

std::string SaveTextureToDisk(const std::shared_ptr<kiln::Texture>& texture, const std::string& fileNameFullPath) {
  WriteBytes(fileNameFullPath, PngOf(texture));
  return fileNameFullPath;
}

std::string SaveGifToTemporaryFolderPath(const std::string& path) {
  return SaveGifToDisk(path, GetTemporaryFolderPath() + kGifName);
}

std::string SaveGifToDisk(const std::string& path, const std::string& fileNameFullPath) {
  // The bytes are copied unchanged, which keeps the animation. The source is read completely
  // before the target is written.
  WriteBytes(fileNameFullPath, kiln::ReadFile(path));
  return fileNameFullPath;
}

void SaveTextureToSystemAlbum(const std::shared_ptr<kiln::Texture>& texture, const std::string& folderName) {
  SaveToAlbum(PngOf(texture), folderName, ".png");
}

void SaveGifToSystemAlbum(const std::string& path) {
  // A file /files/party/a.gif goes into the album folder "party".
  SaveToAlbum(kiln::ReadFile(path), kiln::Path(path).parent_path().filename().string(), ".gif");
}

void SaveLastScreenshotToSystemAlbum(const std::string& folderName) {
  const CaptureState& state = Capture();
  std::string bytes;
  if (state.s_lastCSFromFileName) {
    bytes = kiln::ReadFile(*state.s_lastCSFromFileName);
  } else if (state.s_lastCSTexture) {
    bytes = state.s_lastCSTexture->EncodePng();
  } else {
    // Returns quietly here, where PngOf would throw for a missing texture.
    return;
  }
  SaveToAlbum(bytes, folderName, ".png");
}

void AppendWatermarkInfo::Describe(kiln::Class<AppendWatermarkInfo>& c) {
  c.Field("NeedAppendWatermark", &AppendWatermarkInfo::NeedAppendWatermark)
      .Field("WaitTime", &AppendWatermarkInfo::WaitTime)
      .Field("CurWatermarkTemp", &AppendWatermarkInfo::CurWatermarkTemp)
      .Field("UICameraDepth", &AppendWatermarkInfo::UICameraDepth)
      .Field("OnAppendWatermarkOver", &AppendWatermarkInfo::OnAppendWatermarkOver);
}

namespace {

using Texture = std::shared_ptr<kiln::Texture>;

// CaptureScreen and SaveLastScreenshot are each registered twice, and the casts pick the overload,
// because the bare name would be ambiguous. The names have to follow the parameters' order. The
// watermark info is marked as not nil because the watermark functions dereference it unchecked.
// AdvanceWatermark and watermarkCamera are not registered.
void Describe(kiln::Namespace& c) {
  c.StaticField("s_lastCSRender", &CaptureState::s_lastCSRender)
      .StaticField("s_lastCSTexture", &CaptureState::s_lastCSTexture)
      .StaticField("s_lastCSFromFileName", &CaptureState::s_lastCSFromFileName)
      .StaticField("s_watermarkInfo", &CaptureState::s_watermarkInfo, kScript | kNotNil)
      .Static("CaptureScreen", static_cast<Texture (*)(bool, int)>(&CaptureScreen))
      .Names({"isTransparent", "cullingMask"})
      .Static("CaptureScreen", static_cast<Texture (*)(const kiln::Ref<kiln::Camera>&, bool, int)>(&CaptureScreen))
      .Names({"camera", "isTransparent", "cullingMask"})
      .Static("ClipCaptureScreenTexture", &ClipCaptureScreenTexture)
      .Names({"x", "y", "w", "h", "isTransparent"})
      .Static("CaptureScreenFromFile", &CaptureScreenFromFile)
      .Names({"fullPath"})
      .Static("GetLastScreenshotTexture2D", &GetLastScreenshotTexture2D)
      .Static("ReleaseLastScreenshot", &ReleaseLastScreenshot)
      .Static("AppendWatermarkTemplate", &AppendWatermarkTemplate)
      .Names({"watermarkTemplate", "callback", "waitTime", "cameraDepth"})
      .Static("SaveLastScreenshot", static_cast<bool (*)(const std::string&, bool)>(&SaveLastScreenshot))
      .Names({"toFileNameFullPath", "isTransparent"})
      .Static("SaveLastScreenshot", static_cast<std::optional<std::string> (*)(bool)>(&SaveLastScreenshot))
      .Names({"isTransparent"})
      .Static("SaveTextureToTemporaryFolderPath", &SaveTextureToTemporaryFolderPath)
      .Names({"texture"})
      .Static("SaveTextureToDisk", &SaveTextureToDisk)
      .Names({"texture", "fileNameFullPath"})
      .Static("SaveGifToTemporaryFolderPath", &SaveGifToTemporaryFolderPath)
      .Names({"path"})
      .Static("SaveGifToDisk", &SaveGifToDisk)
      .Names({"path", "fileNameFullPath"})
      .Static("SaveTextureToSystemAlbum", &SaveTextureToSystemAlbum)
      .Names({"texture", "folderName"})
      .Static("SaveGifToSystemAlbum", &SaveGifToSystemAlbum)
      .Names({"path"})
      .Static("SaveLastScreenshotToSystemAlbum", &SaveLastScreenshotToSystemAlbum)
      .Names({"folderName"});
}

KILN_CLASS(AppendWatermarkInfo);
KILN_NAMESPACE(ZNUtils, Describe);

}  // namespace
}  // namespace plumwick::ZNUtils
