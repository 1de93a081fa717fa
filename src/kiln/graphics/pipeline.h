#pragma once

#include <deque>

#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/renderer.h"

namespace kiln {

/// Whether the screen is drawn in each frame: when somebody watches it, or it is in a window.
bool IsScreenPainted();

/// The nearest whole number from `least` to `most`; `least` for a number that is not one.
inline int WholeBetween(float value, int least, int most) {
  if (!(value >= static_cast<float>(least))) return least;
  if (!(value <= static_cast<float>(most))) return most;
  return static_cast<int>(std::lround(value));
}

/// What meshes are drawn with where they have no material: plain white, and lit.
const std::shared_ptr<Material>& LitMaterial();

/// The graphics module's state for a run: what there is to draw, and the drawing of each frame.
class Pipeline {
 public:
  /// Joins the frame on first use.
  static Pipeline& Get();

  Pipeline();
  ~Pipeline();

  void Add(Renderer& renderer);
  void Remove(Renderer& renderer);
  void Add(Camera& camera);
  void Remove(Camera& camera);

  /// The enabled cameras by depth, and among equals in the order in which they were enabled.
  std::vector<Ref<Camera>> Cameras() const;

  /// Fills `queue` with what `camera` sees.
  void Gather(Camera& camera, DrawQueue& queue);

  /// A queue for a camera that renders now; cameras may render inside each other's callbacks.
  DrawQueue& BorrowQueue();
  void GiveBackQueue();

  /// The screen's cameras and overlay, drawn now.
  void PaintScreen();

  /// Whether the screen holds a picture of its cameras, as it does after a frame in which it was painted.
  bool HasPaintedScreen() const;

  /// A texture of the current target's depth, as it is now; 0 for a target without depth.
  unsigned CopyDepth();

  Camera* current = nullptr;
  std::vector<std::function<void(Camera&, DrawQueue&)>> sources;
  std::vector<std::function<void(DrawQueue&)>> overlaySources;
  std::vector<std::string> sortingLayers{"Background", "Default", "Foreground", "UI", "Top"};

 private:
  void RenderFrame();
  void DrawOverlay();
  void CloseGaps();

  std::vector<Renderer*> renderers_;  ///< In the order in which they were enabled; null where one has gone.
  bool hasGaps_ = false;
  std::vector<Camera*> cameras_;
  std::deque<DrawQueue> queues_;
  size_t queuesInUse_ = 0;
  bool isPaintedThisFrame_ = false;
  bool hasPicture_ = false;
  int pictureGeneration_ = 0;
  Vector2 pictureSize_{0};

  gl::GpuObject depthFramebuffer_;
  gl::GpuObject depthTexture_;
  int depthWidth_ = 0;
  int depthHeight_ = 0;
};

}  // namespace kiln
