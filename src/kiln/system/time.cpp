#include "kiln/system/time.h"

#include <algorithm>

#include "kiln/reflect/class.h"
#include "kiln/system/clock.h"

namespace kiln {

using detail::Clock;

namespace {

/// After a stall the game goes on from where it was, and physics does not try to catch up.
constexpr double kLongestFrame = 1.0 / 3;
constexpr float kLargestScale = 100;

void Describe(Namespace& c) {
  c.Summary("Game time in seconds, which a pause stops and timeScale speeds, and the real time beside it")
      .StaticProperty("frameCount", &Time::FrameCount)
      .StaticProperty("time", &Time::Now)
      .StaticProperty("deltaTime", &Time::Delta)
      .StaticProperty("unscaledTime", &Time::Unscaled)
      .StaticProperty("unscaledDeltaTime", &Time::UnscaledDelta)
      .StaticProperty("realTime", &Time::Real)
      .StaticProperty("timeScale", &Time::Scale, &Time::SetScale)
      .Constant("fixedDeltaTime", Time::kFixedDelta);
}

}  // namespace

void Clock::Advance(double seconds) { Begin(seconds, seconds); }

void Clock::AdvanceByRealTime() {
  const double seconds = Elapsed() - unscaled;
  Begin(seconds, std::min(seconds, kLongestFrame));
}

void Clock::Begin(double seconds, double gameSeconds) {
  ++frameCount;
  unscaledDelta = static_cast<float>(seconds);
  unscaled += seconds;
  delta = static_cast<float>(gameSeconds * scale);
  now += gameSeconds * scale;
  fixedDebt = std::min(fixedDebt + gameSeconds * scale, kLongestFrame * std::max(scale, 1.0f));
}

bool Clock::TakeFixedStep() {
  isInFixedStep = fixedDebt >= Time::kFixedDelta;
  if (isInFixedStep) fixedDebt -= Time::kFixedDelta;
  return isInFixedStep;
}

double Clock::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Time::FrameCount() { return Service<Clock>().frameCount; }
double Time::Now() { return Service<Clock>().now; }
float Time::Delta() { return Service<Clock>().isInFixedStep ? kFixedDelta : Service<Clock>().delta; }
double Time::Unscaled() { return Service<Clock>().unscaled; }
float Time::UnscaledDelta() { return Service<Clock>().unscaledDelta; }
float Time::Scale() { return Service<Clock>().scale; }

double Time::Real() {
  const Clock& clock = Service<Clock>();
  return clock.followsRealTime ? clock.Elapsed() : clock.unscaled;
}

void Time::SetScale(float scale) {
  if (!(scale >= 0 && scale <= kLargestScale)) throw Error("the time scale must be from 0 to {}", kLargestScale);
  Service<Clock>().scale = scale;
}

KILN_NAMESPACE(Time, Describe);

}  // namespace kiln
