#pragma once

#include <optional>
#include <vector>

namespace kiln {

/// The service behind kiln::Sound, which owns the OpenAL device.
class Mixer {
 public:
  Mixer() = default;
  Mixer(const Mixer&) = delete;
  ~Mixer();

  /// Whether there is a device to play on. The first call tries to open one.
  bool Open();
  void OpenLoopback();
  std::vector<float> ReadLoopback(int frames);

  float Volume() const { return volume_; }
  void SetVolume(float volume);
  void CountListener(int change);

 private:
  void Adopt(void* device, const int* attributes);
  void ApplyVolume() const;

  // The library's versions disagree on what these two structs are called.
  void* device_ = nullptr;
  void* context_ = nullptr;

  float volume_ = 1;
  std::optional<int> listeners_;
  bool hasTried_ = false;
  bool isLoopback_ = false;
};

}  // namespace kiln
