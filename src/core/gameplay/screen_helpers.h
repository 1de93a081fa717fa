#pragma once

#include <limits>

#include "kiln/graphics/camera.h"
#include "kiln/physics/3d/physics.h"

// The screen, in pixels from its bottom left, and what lies under a point of it. Every one of these is a script's too.
// Those that take no camera use the main one, and throw when there is none.
namespace plumwick::ZNUtils {

// One density-independent unit is a pixel at 160 dots an inch. A screen of unknown density leaves values as they are.
float Dp2Pixel(float dp);
kiln::Vector2 Dp2Pixel(const kiln::Vector2& dp);
kiln::Vector3 Dp2Pixel(const kiln::Vector3& dp);
float Pixel2Dp(float pixels);
kiln::Vector2 Pixel2Dp(const kiln::Vector2& pixels);
kiln::Vector3 Pixel2Dp(const kiln::Vector3& pixels);

/// Where the camera shows the object, at depth 0.
kiln::Vector3 QueryPositionInScreen(const kiln::SceneObject& object, kiln::Ref<kiln::Camera> camera = nullptr);

/// The pixels between two objects as the main camera shows them.
float QueryDistanceInScreen(const kiln::SceneObject& start, const kiln::SceneObject& end);

/// The nearest hit under the screen point, on those layers.
bool ScreenPointRaycastClosestPoint(const kiln::Vector3& screenPt, kiln::RayHit& hit, int layerMask,
                                    float distance = std::numeric_limits<float>::max(),
                                    kiln::Ref<kiln::Camera> camera = nullptr);

/// Whether a collider of the object itself is under the screen point: the nearest hit, or with `rayCastAll` any hit.
/// False without a camera.
bool IsScreenPointHitGameObject(const kiln::Vector3& screenPt, const kiln::SceneObject& object,
                                const kiln::Ref<kiln::Camera>& camera, kiln::RayHit& hit, bool rayCastAll = false);
bool IsScreenPointHitGameObject(const kiln::Vector3& screenPt, const kiln::SceneObject& object,
                                const kiln::Ref<kiln::Camera>& camera, bool rayCastAll = false);
bool IsScreenPointHitGameObject(const kiln::Vector3& screenPt, const kiln::SceneObject& object, bool rayCastAll);
bool IsScreenPointHitGameObject(const kiln::Vector3& screenPt, const kiln::SceneObject& object, kiln::RayHit& hit,
                                bool rayCastAll = false);

/// The same along the ray from the camera towards a point of the world, which goes on past it.
bool IsWorldPointHitGameObject(const kiln::Vector3& worldPoint, const kiln::SceneObject& object,
                               const kiln::Ref<kiln::Camera>& camera, kiln::RayHit& hit, bool rayCastAll = false);
bool IsWorldPointHitGameObject(const kiln::Vector3& worldPoint, const kiln::SceneObject& object,
                               const kiln::Ref<kiln::Camera>& camera, bool rayCastAll = false);
bool IsWorldPointHitGameObject(const kiln::Vector3& worldPoint, const kiln::SceneObject& object, bool rayCastAll);
bool IsWorldPointHitGameObject(const kiln::Vector3& worldPoint, const kiln::SceneObject& object, kiln::RayHit& hit,
                               bool rayCastAll = false);

}  // namespace plumwick::ZNUtils
