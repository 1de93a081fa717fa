#pragma once

/// The clocks of the frame loop, in seconds since the Engine was made. Game time runs at `Scale()`.
namespace kiln::Time {

inline constexpr float kFixedDelta = 0.02f;

/// How many frames have begun.
int FrameCount();

/// Game time at the start of this frame.
double Now();

/// Game time since the last frame; inside a fixed step, kFixedDelta.
float Delta();

double Unscaled();
float UnscaledDelta();

/// Time as it passes, also within a frame. It follows the frames when those have a set length, so tests never sleep.
double Real();

/// Whether `time` has come, forgiving rounding: six frames of a sixtieth make a tenth of a second.
inline bool HasReached(double time, double now = Now()) { return !(now + 1e-6 < time); }

float Scale();

/// Zero pauses game time. Throws for a negative or absurd scale.
void SetScale(float scale);

}  // namespace kiln::Time
