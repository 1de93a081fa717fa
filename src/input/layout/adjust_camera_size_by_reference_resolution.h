#pragma once

#include "kiln/kiln.h"

namespace kiln {
class Camera;
class CanvasScaler;
}  // namespace kiln

namespace plumwick {

/// Sets the orthographic size of the camera on its object so that it shows the reference resolution's height, or its
/// width, at 100 pixels a unit. Once when created, and at each Adjust.
class AdjustCameraSizeByReferenceResolution : public kiln::Component {
 public:
  bool matchWidth = false;
  kiln::Vector2 referenceResolution{1366, 768};

  void Adjust();

  static void Describe(kiln::Class<AdjustCameraSizeByReferenceResolution>& c);

 private:
  void OnCreate() override;

  kiln::Ref<kiln::Camera> m_Camera;
};

/// Gives its object the scale of a canvas, times 100, so that sprites match the canvas's units.
class GameViewLayerScalar : public kiln::Component {
 public:
  kiln::Ref<kiln::CanvasScaler> referenceCanvas;

  static void Describe(kiln::Class<GameViewLayerScalar>& c);

 private:
  void OnCreate() override { Match(); }
  void OnFirstFrame() override { Match(); }
  void Match();
};

}  // namespace plumwick
