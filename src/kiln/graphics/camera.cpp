/*
 * Works out a camera's pixel area, view and projection from its fields and its object's transform,
 * converts points between world, viewport and screen with the same numbers, and draws the scene.
 * Enabling a camera adds it to the Pipeline's list, which the lookups by tag and the full list
 * read. A draw borrows two things that are shared by everything that draws, the pipeline's current
 * camera and the current gl target, and puts both back at the end. In between it clears, gathers a
 * queue, sorts it, and draws opaque things before transparent ones.
 */
#include "kiln/graphics/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "kiln/graphics/gl/device.h"
#include "kiln/graphics/pipeline.h"
#include "kiln/graphics/screen.h"
#include "kiln/system/log.h"

namespace kiln {

Ref<Camera> Camera::Main() {
  Pipeline& pipeline = Pipeline::Get();
  for (const Ref<Camera>& camera : pipeline.Cameras()) {
    if (camera->Object().tag == kMainTag) return camera;
  }
  return nullptr;
}

Ref<Camera> Camera::Current() {
  Pipeline* pipeline = FindService<Pipeline>();
  // Without a pipeline, or between renderings, the answer is null.
  return pipeline && pipeline->current ? Ref<Camera>(pipeline->current) : nullptr;
}

std::vector<Ref<Camera>> Camera::All() { return Pipeline::Get().Cameras(); }

void Camera::OnEnable() { Pipeline::Get().Add(*this); }
void Camera::OnDisable() { Pipeline::Get().Remove(*this); }

void Camera::Render() {
  // The flag belongs to one camera, so a handler that renders this camera again returns here,
  // while one that renders another camera goes ahead, nested in this drawing.
  if (isRendering_) return;
  isRendering_ = true;
  try {
    DrawScene();
  } catch (...) {
    // Were the flag left set when an exception passes through, every later call would return at
    // once and the camera would never draw again.
    isRendering_ = false;
    throw;
  }
  isRendering_ = false;
}

Rect Camera::GetPixelRect() const {
  const Vector2 size = targetTexture ? targetTexture->Size() : Screen::Size();
  // A part that is not all numbers is no part at all, rather than a picture of nothing but NaNs.
  if (!IsFinite(rect.Min()) || !IsFinite(rect.Max())) return {};
  // The corners are clamped, not the size. A rect of {0.5, 0, 1, 1} on an 800 x 600 target has its
  // right edge at 1.5, cut to 1, so the area runs from x 400 to 800.
  const Vector2 least = glm::clamp(rect.Min(), Vector2(0), Vector2(1)) * size;
  const Vector2 most = glm::clamp(rect.Max(), Vector2(0), Vector2(1)) * size;
  // A negative width or height puts the far corner before the near one; raising it to the near one
  // gives an empty area instead of an inverted one.
  return Rect::Between(least, glm::max(least, most));
}

float Camera::Aspect() const {
  const Rect area = GetPixelRect();
  // An area without height counts as square, which avoids a division by zero.
  return area.height > 0 ? area.width / area.height : 1;
}

Matrix4 Camera::ViewMatrix() const {
  const Transform& transform = GetTransform();
  // This places the camera in the world, and its inverse brings the world to the camera. Unrotated
  // at (0, 0, -10), it gives the world's origin a z of 10.
  const Matrix4 placed = Compose(transform.Position(), transform.Rotation(), Vector3(1));
  return glm::inverse(placed);
}

Matrix4 Camera::ProjectionMatrix() const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // The planes must lie apart, since the projection divides by the distance between them. A near
  // of 5 with a far of 2 becomes 5 and 5.001.
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  if (orthographic) {
    const float halfHeight = orthographicSize;
    const float halfWidth = halfHeight * Aspect();
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
  }
  // At 0 or 180 degrees the tangent of half the angle is zero or without bound, hence the clamp.
  // HalfExtentAt clamps alike, so that converted points agree with the picture; change both
  // together.
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), Aspect(), nearPlane, farPlane);
}

Vector2 Camera::HalfExtentAt(float distance) const {
  // With 60 degrees at distance 10 this is 10 * tan(30°), about 5.77. An orthographic camera sees
  // the same height at any distance.
  const float halfHeight =
      orthographic ? orthographicSize : distance * std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) / 2);
  return {halfHeight * Aspect(), halfHeight};
}

float Camera::DistanceTo(const Vector3& world) const { return (ViewMatrix() * Vector4(world, 1)).z; }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 local = ViewMatrix() * Vector4(world, 1);
  const Vector2 half = HalfExtentAt(local.z);
  // With a half height of 5, a local y of 2.5 becomes 0.5 here and 0.75 in the viewport. At or
  // behind a perspective camera the half extent is zero or negative, and the floor then makes x
  // and y huge for points off the axis, so callers should look at z first.
  const Vector2 fraction = Vector2(local) / glm::max(half, Vector2(1e-12f));
  return {(fraction + 1.0f) / 2.0f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Vector2 half = HalfExtentAt(viewport.z);
  // Undoes WorldToViewportPoint: 0.75 becomes 0.5, then 2.5 where the half height is 5.
  const Vector2 local = (Vector2(viewport) * 2.0f - 1.0f) * half;
  return GetTransform().Position() + GetTransform().Rotation() * Vector3(local, viewport.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Rect area = GetPixelRect();
  // The floors keep an empty area from dividing by zero. In an area that starts at x 400 and is
  // 400 wide, a screen x of 600 gives 0.5.
  return {(screen.x - area.x) / std::max(area.width, 1e-6f), (screen.y - area.y) / std::max(area.height, 1e-6f),
          screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Rect area = GetPixelRect();
  return {area.x + viewport.x * area.width, area.y + viewport.y * area.height, viewport.z};
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
  const Vector3 origin = ViewportToWorldPoint({viewport, nearClipPlane});
  // Perspective rays spread from the camera's position through the point on the near plane;
  // orthographic ones all run parallel to its forward axis.
  const Vector3 direction = orthographic ? GetTransform().Forward() : origin - GetTransform().Position();
  return {origin, Normalized(direction)};
}

void Camera::DrawScene() {
  // A destroyed target shows nothing, so there is nothing to draw for it.
  if (targetTexture && !targetTexture->IsAlive()) return;
  Pipeline& pipeline = Pipeline::Get();
  // Kept because a camera can be rendered from inside another's drawing, which must find itself
  // current again afterwards.
  Camera* const outer = pipeline.current;
  pipeline.current = this;
  // Raised before the matrices and the queue are made, so what a handler moves shows in this
  // picture.
  Guarded([&] { onBeforeRender.Raise(); });

  // A copy of the whole state, unlike `target` below, which is a reference through which the live
  // state is changed.
  const gl::Target saved = gl::CurrentTarget();
  const std::shared_ptr<RenderTexture> savedActive = RenderTexture::Active();
  gl::UseTarget(targetTexture);
  gl::Target& target = gl::CurrentTarget();
  target.viewport = PixelRect::From(GetPixelRect());
  target.view = ViewMatrix();
  target.projection = ProjectionMatrix();
  // An empty area skips the clearing, the drawing and onAfterRender, but the restoring below still
  // runs.
  if (!target.viewport.IsEmpty()) {
    // Whatever it clears, masks start afresh with each camera.
    gl::Clear(clearFlags == ClearFlags::kColor ? std::optional(backgroundColor) : std::nullopt,
              clearFlags != ClearFlags::kNothing, true);
    DrawQueue& queue = pipeline.BorrowQueue();
    pipeline.Gather(*this, queue);
    // Must come before either draw: the queue splits at its first transparent entry, which holds
    // only once it is sorted.
    queue.Sort();
    queue.DrawOpaque();
    // Taken between the two draws, so it holds the depth of opaque things only. It is unset again
    // before onAfterRender.
    if (makesDepthTexture) target.depthTexture = pipeline.CopyDepth();
    queue.DrawTransparent();
    target.depthTexture = 0;
    pipeline.GiveBackQueue();

    RenderTexture::SetActive(targetTexture);
    // Set after SetActive, and worked out anew, so that handlers start from this camera's own
    // space whatever the drawing left behind.
    gl::CurrentTarget().viewport = PixelRect::From(GetPixelRect());
    gl::CurrentTarget().view = ViewMatrix();
    gl::CurrentTarget().projection = ProjectionMatrix();
    Guarded([&] { onAfterRender.Raise(); });
  }
  RenderTexture::SetActive(savedActive);
  // Written after SetActive so that the saved viewport and matrices have the last word, as in
  // Draw::Scope.
  gl::CurrentTarget() = saved;
  pipeline.current = outer;
}

// Values that are worked out, such as the aspect, are given as properties without kSaved; the
// fields they come from are what is saved. Each Names belongs to the Method just before it, so the
// two must stay together.
void Camera::Describe(Class<Camera>& c) {
  c.Summary("Draws the scene from its object; Camera.main is the enabled one tagged MainCamera")
      .StaticProperty("main", &Camera::Main)
      .StaticProperty("current", &Camera::Current)
      .StaticProperty("allCameras", &Camera::All)
      .Method("Render", &Camera::Render)
      .Field("depth", &Camera::depth, kSaved | kScript)
      .Field("clearFlags", &Camera::clearFlags, kSaved | kScript)
      .Field("backgroundColor", &Camera::backgroundColor, kSaved | kScript)
      .Field("cullingMask", &Camera::cullingMask, kSaved | kScript)
      .Field("orthographic", &Camera::orthographic, kSaved | kScript)
      .Field("orthographicSize", &Camera::orthographicSize, kSaved | kScript)
      .Field("fieldOfView", &Camera::fieldOfView, kSaved | kScript)
      .Field("nearClipPlane", &Camera::nearClipPlane, kSaved | kScript)
      .Field("farClipPlane", &Camera::farClipPlane, kSaved | kScript)
      .Field("rect", &Camera::rect, kSaved | kScript)
      .Field("targetTexture", &Camera::targetTexture, kSaved | kScript)
      .Field("makesDepthTexture", &Camera::makesDepthTexture, kSaved | kScript)
      .Event("onBeforeRender", &Camera::onBeforeRender)
      .Event("onAfterRender", &Camera::onAfterRender)
      .Property("pixelRect", &Camera::GetPixelRect)
      .Property("pixelWidth", &Camera::PixelWidth)
      .Property("pixelHeight", &Camera::PixelHeight)
      .Property("aspect", &Camera::Aspect)
      .Property("worldToCameraMatrix", &Camera::ViewMatrix)
      .Property("projectionMatrix", &Camera::ProjectionMatrix)
      .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .Names({"world"})
      .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .Names({"viewport"})
      .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
      .Names({"screen"})
      .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
      .Names({"viewport"})
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Names({"world"})
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Names({"screen"})
      .Method("ViewportPointToRay", &Camera::ViewportPointToRay)
      .Names({"viewport"})
      .Method("ScreenPointToRay", &Camera::ScreenPointToRay)
      .Names({"screen"});
}

KILN_CLASS(Camera);
KILN_ENUM(ClearFlags, kColor, kDepth, kNothing);

}  // namespace kiln
