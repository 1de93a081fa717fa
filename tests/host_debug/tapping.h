#pragma once

#include "core/settings/setting_asset.h"
#include "kiln/input/input.h"
#include "support/engine_test.h"

namespace plumwick::test {

/// Taps on a 1280 x 720 screen: a press and a release, each in a frame of its own.
class TappingTest : public ::test::EngineTest {
 protected:
  void Tap(kiln::Vector2 point) {
    kiln::Input::FeedTouch(0, kiln::TouchPhase::kBegan, point);
    Step();
    kiln::Input::FeedTouch(0, kiln::TouchPhase::kEnded, point);
    Step();
  }

  /// At the point of a border region.
  void Tap(CommandPosEnum region) {
    constexpr kiln::Vector2 kPoints[] = {{0, 720},  {640, 720}, {1280, 720}, {1280, 360},
                                         {1280, 0}, {640, 0},   {0, 0},      {0, 360}};
    Tap(kPoints[static_cast<int>(region)]);
  }

  void Tap(const std::vector<CommandPosEnum>& regions) {
    for (const CommandPosEnum region : regions) Tap(region);
    Step();
  }
};

}  // namespace plumwick::test
