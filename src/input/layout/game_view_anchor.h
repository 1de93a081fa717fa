#pragma once

#include "input/layout/safe_area.h"

namespace kiln {
class Camera;
}

namespace plumwick {

/// Pins a scene object (not UI) to one of nine points of the safe area, as a camera sees it, and follows the safe
/// area, the screen, the anchor and the object's scale.
class GameViewAnchor : public kiln::Component {
 public:
  enum class GameViewAnchorPos { Top_Left, Top_Right, Top, Left, Right, Bottom, Bottom_Left, Bottom_Right, Center };

  bool ConformX = true;
  bool ConformY = true;
  /// None is the main camera.
  kiln::Ref<kiln::Camera> followCamera;
  GameViewAnchorPos anchorPostion = GameViewAnchorPos::Top_Left;
  SimDevice Sim = SimDevice::None;
  std::vector<kiln::Rect> NSA_iPhoneX = SafeArea::SimulatedIPhoneX();
  std::vector<kiln::Rect> NSA_iPhoneXsMax = SafeArea::SimulatedIPhoneXsMax();

  static bool IsIphoneXSeries() { return SafeArea::IsLongScreen(); }

  static void Describe(kiln::Class<GameViewAnchor>& c);

 private:
  void OnUpdate() override;
  void Apply(kiln::Rect area);

  bool hasApplied_ = false;
  kiln::Rect _lastSafeArea;
  GameViewAnchorPos _lastAnchorPos = GameViewAnchorPos::Top_Left;
  int _lastScreenWidth = 0;
  int _lastScreenHeight = 0;
  kiln::Vector3 _lastLossyScale;
};

}  // namespace plumwick
