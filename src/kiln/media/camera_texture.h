#pragma once

#include "kiln/graphics/textures/texture.h"
#include "kiln/routine/routine.h"

namespace kiln {

class MediaStream;

/// A camera of the device. On the desktop its pictures come from `source`: a V4L2 device such as "/dev/video0", or a
/// video file that plays round and round.
struct CameraDevice {
  std::string name;
  bool isFrontFacing = false;
  std::string source;

  static void Describe(Class<CameraDevice>& c);
};

/// The live picture of a camera, as a texture that takes each new picture as it comes. It is a transparent square of
/// kIdleSide pixels until the first one. A camera that cannot be opened, or fails, is logged and stops.
class CameraTexture : public Texture {
 public:
  static constexpr int kIdleSide = 16;

  /// The first camera for an empty name. The size and rate are wishes, which a camera may not grant; 0 leaves them to
  /// it.
  explicit CameraTexture(std::string deviceName = {}, int requestedWidth = 0, int requestedHeight = 0,
                         int requestedFrameRate = 0);
  ~CameraTexture() override;

  /// Those that SetDevices gave; without them, each V4L2 device of the machine, as a camera at the back.
  static std::vector<CameraDevice> Devices();

  /// Stands for the device's own list, as the desktop stand-in's device file describes it.
  static void SetDevices(std::vector<CameraDevice> devices);

  /// The desktop asks nobody, so both always grant it.
  static bool HasAuthorization() { return true; }
  static std::shared_ptr<Operation> RequestAuthorization();

  void Play();
  void Stop();
  bool IsPlaying() const { return stream_ != nullptr; }

  /// Whether a new picture came in this frame.
  bool DidUpdateThisFrame() const;

  static void Describe(Class<CameraTexture>& c);

  std::string deviceName;
  int requestedWidth;
  int requestedHeight;
  int requestedFrameRate;

  /// How far the picture must be turned clockwise to stand upright, and whether it is upside down.
  int videoRotationAngle = 0;
  bool videoVerticallyMirrored = false;

 private:
  friend struct CameraFeeds;

  /// Takes the newest picture. False once it has stopped.
  bool Feed();

  std::shared_ptr<MediaStream> stream_;
  bool isDevice_ = false;
  double startTime_ = 0;
  int updateFrame_ = -1;
};

}  // namespace kiln
