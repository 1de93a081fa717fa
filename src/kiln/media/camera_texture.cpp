/*
 * Turns a camera, or a video file in its place, into a texture whose pixels change while it plays.
 * Play looks the device up by name, opens a MediaStream on its source and puts the texture on a
 * shared list of weak references. A step in the message phase of each frame calls Feed on the
 * listed textures, which swaps in a picture when one is due. Stop only drops the stream; the step
 * removes an entry once Feed reports that there is none.
 */
#include "kiln/media/camera_texture.h"

#include <cstring>
#include <filesystem>

#include "kiln/media/media_stream.h"
#include "kiln/object/engine.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"
#include "kiln/system/time.h"

namespace kiln {

constexpr char kDeviceFolder[] = "/dev";
constexpr char kDeviceNames[] = "/sys/class/video4linux";
constexpr std::string_view kV4l2Prefix = "/dev/video";

/// The cameras that play, fed once a frame. It exists from the first camera that is played on.
struct CameraFeeds {
  CameraFeeds() {
    AddFrameStep(Phase::kMessages, [] {
      // An entry goes when its texture has been destroyed or Feed returns false. The list holds
      // weak references, so playing does not keep a texture alive; lock does so just while it is
      // fed.
      std::erase_if(Service<CameraFeeds>().playing, [](const std::weak_ptr<Asset>& held) {
        const auto camera = std::dynamic_pointer_cast<CameraTexture>(held.lock());
        return !camera || !camera->Feed();
      });
    });
  }

  std::vector<std::weak_ptr<Asset>> playing;
};

namespace {

struct CameraList {
  // Empty until SetDevices is called, which is not the same as holding an empty list: that one
  // means there are no cameras.
  std::optional<std::vector<CameraDevice>> devices;
};

/// The capture devices of V4L2. A webcam has a second node for its metadata, whose index is not 0.
std::vector<CameraDevice> FindV4l2Devices() {
  std::vector<CameraDevice> devices;
  std::error_code error;
  // If the folder cannot be opened, the error code takes the failure and the loop runs zero times,
  // which gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(kDeviceFolder, error)) {
    const std::string path = entry.path().string();
    if (!path.starts_with(kV4l2Prefix)) continue;
    const Path facts = Path(kDeviceNames) / entry.path().filename();
    // atoi ignores the newline at the end, so "0\n" keeps the node and "1\n" skips it. A node
    // without an index file is kept.
    if (const auto index = TryReadFile(facts / "index"); index && std::atoi(index->c_str()) != 0) continue;
    std::string name = TryReadFile(facts / "name").value_or(path);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    devices.push_back({name.empty() ? path : name, false, path});
  }
  // Directory order is unspecified, and an empty device name picks the first entry, so sorting
  // keeps that choice stable. The order is that of text: /dev/video10 comes before /dev/video2.
  std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.source < b.source; });
  return devices;
}

// Done from the start, so a routine that waits for the authorization has nothing to wait for.
class Granted : public Operation {
 public:
  bool IsDone() const override { return true; }
};

}  // namespace

void CameraDevice::Describe(Class<CameraDevice>& c) {
  c.Field("name", &CameraDevice::name, kSaved | kScript)
      .Field("isFrontFacing", &CameraDevice::isFrontFacing, kSaved | kScript)
      .Field("source", &CameraDevice::source, kSaved | kScript);
}

CameraTexture::CameraTexture(std::string device, int width, int height, int frameRate)
    : Texture(kIdleSide, kIdleSide),
      deviceName(std::move(device)),
      requestedWidth(width),
      requestedHeight(height),
      requestedFrameRate(frameRate) {
  name = deviceName;
}

CameraTexture::~CameraTexture() = default;

std::vector<CameraDevice> CameraTexture::Devices() {
  // Without a given list each call scans again, so a camera plugged in later is found by the next
  // Play.
  const auto& given = Service<CameraList>().devices;
  return given ? *given : FindV4l2Devices();
}

void CameraTexture::SetDevices(std::vector<CameraDevice> devices) {
  Service<CameraList>().devices = std::move(devices);
}

std::shared_ptr<Operation> CameraTexture::RequestAuthorization() { return std::make_shared<Granted>(); }

// Does nothing while a stream is open. When no camera matches or opening fails, it logs, leaves
// stream_ empty and throws nothing, so the caller has to check IsPlaying.
void CameraTexture::Play() {
  if (stream_) return;
  const std::vector<CameraDevice> devices = Devices();
  const auto chosen = std::find_if(devices.begin(), devices.end(), [&](const CameraDevice& device) {
    return deviceName.empty() || device.name == deviceName;
  });
  if (chosen == devices.end()) {
    LogWarning("there is no camera \"{}\"", deviceName);
    return;
  }
  // Decides three things: whether the wishes for size and rate are passed on, whether the stream
  // loops (a file does, a device does not), and how Feed times the pictures.
  isDevice_ = chosen->source.starts_with(kV4l2Prefix);
  media::DecoderRequest request{.url = chosen->source};
  if (isDevice_) {
    request.format = "video4linux2";
    request.width = requestedWidth;
    request.height = requestedHeight;
    request.frameRate = requestedFrameRate;
  }
  try {
    stream_ = std::make_shared<MediaStream>(std::move(request), !isDevice_);
  } catch (const std::exception& failure) {
    LogWarning("camera \"{}\": {}", chosen->name, failure.what());
    return;
  }
  startTime_ = Time::Real();
  // The texture must be owned by a shared_ptr. Otherwise this adds an empty reference, which the
  // next step removes without ever feeding it.
  Service<CameraFeeds>().playing.push_back(weak_from_this());
}

void CameraTexture::Stop() { stream_.reset(); }

bool CameraTexture::DidUpdateThisFrame() const { return updateFrame_ == Time::FrameCount(); }

bool CameraTexture::Feed() {
  if (!stream_) return false;
  // A stream can also fail after Play has returned, so the failure is logged here and the texture
  // leaves the list. The last picture stays in it.
  if (stream_->GetStatus() == MediaStream::Status::kFailed) {
    LogWarning("camera \"{}\": {}", deviceName, stream_->Failure());
    stream_.reset();
    return false;
  }
  // A device's pictures are due as soon as they come; a file's, as its time passes.
  const double due = isDevice_ ? INFINITY : Time::Real() - startTime_;
  std::optional<media::DecodedPicture> picture = stream_->TakePicture(due);
  // The texture plays no sound, so whatever has come due is thrown away along with the pictures.
  stream_->DropSound(due);
  if (!picture) return true;
  Pixels pixels(picture->width, picture->height);
  // rgba counts bytes and pixels.data counts pixels of four bytes: 640 by 480 is 307200 pixels, or
  // 1228800 bytes. Taking the smaller size keeps the copy within both buffers.
  std::memcpy(pixels.data.data(), picture->rgba.data(), std::min(picture->rgba.size(), pixels.data.size() * 4));
  Replace(std::move(pixels));
  updateFrame_ = Time::FrameCount();
  return true;
}

void CameraTexture::Describe(Class<CameraTexture>& c) {
  c.Base<Texture>()
      .Constructor<std::string, int, int, int>()
      .Names({"device", "width", "height", "frameRate"})
      .Defaults(std::string(), 0, 0, 0)
      .Static("Devices", &CameraTexture::Devices)
      .Static("HasAuthorization", &CameraTexture::HasAuthorization)
      .Static("RequestAuthorization", &CameraTexture::RequestAuthorization)
      .Field("deviceName", &CameraTexture::deviceName)
      .Field("requestedWidth", &CameraTexture::requestedWidth)
      .Field("requestedHeight", &CameraTexture::requestedHeight)
      .Field("requestedFrameRate", &CameraTexture::requestedFrameRate)
      .Field("videoRotationAngle", &CameraTexture::videoRotationAngle)
      .Field("videoVerticallyMirrored", &CameraTexture::videoVerticallyMirrored)
      .Property("isPlaying", &CameraTexture::IsPlaying)
      .Property("didUpdateThisFrame", &CameraTexture::DidUpdateThisFrame)
      .Method("Play", &CameraTexture::Play)
      .Method("Stop", &CameraTexture::Stop);
}

KILN_CLASS(CameraDevice);
KILN_CLASS(CameraTexture);

}  // namespace kiln
