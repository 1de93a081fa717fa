#pragma once

#include <chrono>

namespace kiln::detail {

/// The state behind Time, which only the frame loop moves.
struct Clock {
  /// Begins a frame that is `seconds` long.
  void Advance(double seconds);

  /// Begins a frame as long as the time since the last.
  void AdvanceByRealTime();

  /// Whether a fixed step is due; taking it pays it off.
  bool TakeFixedStep();

  double Elapsed() const;

  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool followsRealTime = false;
  bool isInFixedStep = false;
  int frameCount = 0;
  float scale = 1;
  float delta = 0;
  float unscaledDelta = 0;
  double now = 0;
  double unscaled = 0;
  double fixedDebt = 0;

 private:
  void Begin(double seconds, double gameSeconds);
};

}  // namespace kiln::detail
