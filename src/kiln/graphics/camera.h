#pragma once

#include "kiln/graphics/textures/render_texture.h"
#include "kiln/object/event.h"
#include "kiln/object/scene_object.h"

namespace kiln {

/// What a camera wipes before it draws: colour and depth, only depth, or nothing.
enum class ClearFlags { kColor, kDepth, kNothing };

/// Draws what lies along its object's z axis, once a frame while it is enabled.
///
/// A screen point is in the pixels of its target and a viewport point is from 0 to 1 across its own part of that, both
/// from the bottom left. The z of either is the distance in front of the camera, in world units.
class Camera : public Component {
 public:
  static constexpr std::string_view kMainTag = "MainCamera";

  /// The first enabled camera whose object has the tag "MainCamera", if any.
  static Ref<Camera> Main();

  /// The one that is rendering, if any.
  static Ref<Camera> Current();

  /// The enabled ones, in drawing order.
  static std::vector<Ref<Camera>> All();

  /// Draws now, enabled or not. A call from inside its own rendering is ignored.
  void Render();

  Rect GetPixelRect() const;
  int PixelWidth() const { return static_cast<int>(GetPixelRect().width); }
  int PixelHeight() const { return static_cast<int>(GetPixelRect().height); }
  float Aspect() const;

  /// World space to the camera's, in which z is ahead. Its object's scale is ignored.
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
  Vector3 ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
  }

  /// These start on the near plane.
  Ray ViewportPointToRay(const Vector2& viewport) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ViewportPointToRay(ScreenToViewportPoint({screen, 0})); }

  /// How far ahead of the camera a point lies: what things are sorted by.
  float DistanceTo(const Vector3& world) const;

  static void Describe(Class<Camera>& c);

  /// Lower depths are drawn first.
  float depth = 0;
  ClearFlags clearFlags = ClearFlags::kColor;
  Color backgroundColor = Color::Clear();

  /// One bit for each layer that it draws.
  int cullingMask = -1;

  bool orthographic = false;
  float orthographicSize = 5;  ///< Half the height that it sees.
  float fieldOfView = 60;      ///< From bottom to top.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  /// Its part of the target, in fractions.
  Rect rect{0, 0, 1, 1};

  /// Null for the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  /// Whether the shaders of transparent things can read the depth of the opaque ones.
  bool makesDepthTexture = false;

  /// Raised before it looks at the scene.
  Event<> onBeforeRender;

  /// Raised with its target still active and its matrices loaded, for immediate-mode drawing over its picture.
  Event<> onAfterRender;

 private:
  void OnEnable() override;
  void OnDisable() override;

  /// Half the width and height that it sees at that distance.
  Vector2 HalfExtentAt(float distance) const;
  void DrawScene();

  bool isRendering_ = false;
};

}  // namespace kiln
