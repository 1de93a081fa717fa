/*
 * Opens a device camera in a routine and keeps its picture scaled and upright on a raw image.
 * ShowWebCamera stores the wanted side and restarts the routine, which asks for permission, picks
 * a device, plays its texture and waits for a real picture. RecalculateScale then stores the
 * covering scale in mOriginalScale, and the update applies it each frame, mirrored in y when
 * needed. A null webcamTexture means that no camera is shown, and the scaling, the waiting and the
 * update all check for it.
 */
#include "platform/camera/cam_device_controller.h"

#include "bridge/device_facts.h"
#include "bridge/system_requests.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {
namespace {

constexpr int kFlippedAngle = 180;
constexpr int kRealPictureWidth = kiln::CameraTexture::kIdleSide;

}  // namespace

void CamDeviceController::OnCreate() { mOriginalScale = GetTransform().LocalScale(); }

void CamDeviceController::ShowWebCamera(E_CamDeviceType camType) {
  mCamDeviceType = camType;
  // An earlier start may still be waiting for permission or for its first picture. It has to end
  // here, or two routines would work on the same webcamTexture.
  StopRoutines();
  StartRoutine(CallWebCamera());
}

void CamDeviceController::SwitchWebCamera() {
  const int count = static_cast<int>(E_CamDeviceType::eTypeCount);
  // The modulo wraps the last side to the first: from front, (1 + 1) % 2 = 0, which is rear.
  ShowWebCamera(static_cast<E_CamDeviceType>((static_cast<int>(mCamDeviceType) + 1) % count));
}

void CamDeviceController::HideWebCamera() {
  if (webcamTexture) webcamTexture->Stop();
  webcamTexture = nullptr;
}

// A single camera is taken whichever way it faces. Among several, the first one facing the wanted
// way is taken, and the first of the list stands in when none matches or the match has no name.
std::optional<kiln::CameraDevice> CamDeviceController::ChooseCamera() const {
  const std::vector<kiln::CameraDevice> devices = kiln::CameraTexture::Devices();
  kiln::LogInfo("from nullptr test: cameraDevicesCount      {}", devices.size());
  if (devices.empty()) {
    kiln::LogInfo("from nullptr test: <color=red>没有找到可用的相机设备</color>");
    return std::nullopt;
  }
  if (devices.size() == 1) return devices.front();
  for (const kiln::CameraDevice& device : devices) {
    kiln::LogInfo("from nullptr test: Camera info: {}  {}", device.name, device.isFrontFacing);
  }
  const bool wantsFront = mCamDeviceType == E_CamDeviceType::eFrontFacing;
  const auto match = std::ranges::find(devices, wantsFront, &kiln::CameraDevice::isFrontFacing);
  return match != devices.end() && !match->name.empty() ? *match : devices.front();
}

kiln::Routine CamDeviceController::CallWebCamera() {
  // Only a missing device leads to another try: with three tries the waits come before the second
  // and the third, 2 s in all. A refused permission ends the routine at once.
  for (int attempt = 0; attempt < kStartTries; ++attempt) {
    if (attempt > 0) co_await kiln::Seconds(kRetrySeconds);
    ZNUtils::RequestCameraPermission();
    const std::shared_ptr<kiln::Operation> authorization = kiln::CameraTexture::RequestAuthorization();
    co_await authorization;
    // Either of the two answers is enough to go on; the routine ends only when both say no.
    if (!ZNUtils::CheckPermission(ZNUtils::kCameraPermission) && !kiln::CameraTexture::HasAuthorization()) co_return;

    // The previous camera is stopped before the next one is opened, and only after permission is
    // settled.
    HideWebCamera();
    const std::optional<kiln::CameraDevice> device = ChooseCamera();
    if (!device) continue;

    const kiln::Ref<kiln::RawImage> rawImage = Object().GetComponent<kiln::RawImage>();
    webcamTexture = std::make_shared<kiln::CameraTexture>(device->name, kiln::Screen::Width(), kiln::Screen::Height(),
                                                          kRequestedFrameRate);
    if (rawImage) {
      rawImage->texture = webcamTexture;
      RecalculateScale(*rawImage);
    }
    webcamTexture->Play();
    // The texture is a small placeholder until the camera delivers its first real picture.
    while (webcamTexture && webcamTexture->Width() <= kRealPictureWidth) co_await kiln::EndOfFrame();
    // HideWebCamera may have cleared the texture during the wait. The scale is worked out again
    // because the picture's size may differ from the placeholder's.
    if (webcamTexture && rawImage) RecalculateScale(*rawImage);
    co_return;
  }
}

void CamDeviceController::RecalculateScale(kiln::RawImage& rawImage) {
  if (!webcamTexture) return;
  // Has to come before the image's size is read below, since the scale is relative to that size.
  rawImage.SetNativeSize();
  const kiln::Ref<kiln::Canvas> canvas = kiln::SceneObject::FindOfType<kiln::Canvas>();
  if (!canvas) return kiln::LogWarning("CamDeviceController: there is no canvas to cover");
  const kiln::Vector2 screen = kiln::UiRect::Of(canvas->Object()).Size();
  const kiln::Vector2 picture = webcamTexture->Size();
  const kiln::Vector2 image = kiln::UiRect::Of(rawImage.Object()).Size();
  if (screen.x <= 0 || screen.y <= 0 || picture.y <= 0 || image.x <= 0 || image.y <= 0) return;
  // The larger ratio wins, so the picture covers the canvas and may overhang on one axis. A
  // 1600x1200 picture and image on a 1920x1080 canvas: 1.33 < 1.78, so the scale is 1920 / 1600 =
  // 1.2, which gives 1920x1440.
  const float scale = picture.x / picture.y < screen.x / screen.y ? screen.x / image.x : screen.y / image.y;
  mOriginalScale = kiln::Vector3(scale);
  GetTransform().SetLocalScale(mOriginalScale);
  kiln::LogInfo("CamDeviceController: canvas {}x{}, picture {}x{}, image {}x{}, scale {}", screen.x, screen.y,
                picture.x, picture.y, image.x, image.y, scale);
}

void CamDeviceController::OnUpdate() {
  if (!webcamTexture) return;
  const bool isFlipped = webcamTexture->videoRotationAngle == kFlippedAngle;
#ifdef __ANDROID__
  // The front camera of an Android device comes upside down unless it says it is turned round.
  const bool showsFlipped = mCamDeviceType == E_CamDeviceType::eFrontFacing ? !isFlipped : isFlipped;
#else
  const bool showsFlipped = isFlipped;
#endif
  // Built from the stored scale, not from the current one, so the sign does not toggle from frame
  // to frame.
  const kiln::Vector3 flipped{mOriginalScale.x, -mOriginalScale.y, mOriginalScale.z};
  GetTransform().SetLocalScale(showsFlipped ? flipped : mOriginalScale);
}

void CamDeviceController::Describe(kiln::Class<CamDeviceController>& c) {
  c.Field("webcamTexture", &CamDeviceController::webcamTexture)
      .Field("mCamDeviceType", &CamDeviceController::mCamDeviceType, kSaved)
      .Method("ShowWebCamera", &CamDeviceController::ShowWebCamera)
      .Names({"camType"})
      .Method("ShowWebCameraRearFacing", &CamDeviceController::ShowWebCameraRearFacing)
      .Method("SwitchWebCamera", &CamDeviceController::SwitchWebCamera)
      .Method("HideWebCamera", &CamDeviceController::HideWebCamera);
}

KILN_CLASS(CamDeviceController);
KILN_ENUM(E_CamDeviceType, eRear, eFrontFacing, eTypeCount);

}  // namespace plumwick
