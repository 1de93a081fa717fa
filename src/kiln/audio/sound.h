#pragma once

#include <vector>

/// The app's sound as a whole. The device is opened by the first sound that is played. Without one, or when frames do
/// not follow the clock on the wall, nothing is heard and everything else goes on as usual.
namespace kiln::Sound {

/// The listener's volume, from 0 to 1, which scales every sound.
float Volume();
void SetVolume(float volume);

inline constexpr int kLoopbackRate = 48'000;

/// Sends the sounds that start from now on to ReadLoopback in place of the device. Call it before any is played.
void UseLoopback();

/// Mixes the next `frames` frames: left and right in turn, from -1 to 1.
std::vector<float> ReadLoopback(int frames);

}  // namespace kiln::Sound
