#pragma once

#include "kiln/kiln.h"
#include "kiln/media/camera_texture.h"
#include "kiln/ui/raw_image.h"

namespace plumwick {

enum class E_CamDeviceType { eRear = 0, eFrontFacing = 1, eTypeCount = 2 };

/// Shows the live picture of the device's rear or front camera on the raw image of its object, scaled to cover the
/// canvas and flipped as the camera's rotation requires. It asks for the camera permission first.
class CamDeviceController : public kiln::Component {
 public:
  /// How often the start sequence looks for a camera before it gives up, and how long it waits between.
  static constexpr int kStartTries = 3;
  static constexpr float kRetrySeconds = 1;
  static constexpr int kRequestedFrameRate = 40;

  void ShowWebCamera(E_CamDeviceType camType);
  void ShowWebCameraRearFacing() { ShowWebCamera(E_CamDeviceType::eRear); }
  /// From rear to front and back.
  void SwitchWebCamera();
  void HideWebCamera();

  static void Describe(kiln::Class<CamDeviceController>& c);

  std::shared_ptr<kiln::CameraTexture> webcamTexture;
  E_CamDeviceType mCamDeviceType = E_CamDeviceType::eRear;
  kiln::Vector3 mOriginalScale{0};

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnTeardown() override { HideWebCamera(); }

  kiln::Routine CallWebCamera();
  /// The camera to open, if there is any.
  std::optional<kiln::CameraDevice> ChooseCamera() const;
  void RecalculateScale(kiln::RawImage& rawImage);
};

}  // namespace plumwick
