#pragma once

#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/kiln.h"
#include "kiln/physics/3d/physics_body.h"

namespace plumwick {

/// A soft body: a main point and reference points around it, each a light physics body, joined by springs. Each frame
/// the object follows the main point, and every vertex (and every direct child named SubGameObjectName) moves by how
/// far the reference points have strayed, weighted by inverse distance, the weights worked out once.
class PMJellyObject : public kiln::Component {
 public:
  static constexpr std::string_view s_main_point_name = "MainPoint";
  static constexpr std::string_view s_point_name = "Point";
  static constexpr int kDefaultPoints = 8;

  struct ReferencePoint {
    kiln::Ref<kiln::PhysicsBody> Target;
    kiln::Vector3 InitialPos{0};
    kiln::Vector3 OffsetPerFrame{0};
  };

  std::string SubGameObjectName = "SubGameObject";
  float ViscosityFactor = 1;
  float ReferencePointRadius = 0.1f;
  bool IsInterconnect = true;
  kiln::Ref<kiln::SceneObject> ReferencePointRoot;
  bool IsKinematic = false;
  float Mass = 1;
  float Drag = 0.1f;
  float JDamper = 0;
  float JSpring = 10;

  /// Pushes every point up with the same force.
  void Jump(float force);

  /// Gives the bodies and springs the settings as they are now.
  void RefreshPhysicsParam();

  /// Lays the points out again (the default layout when there is no root), without bodies.
  void RefreshReferencePoints();

  kiln::Vector3 O2W(const kiln::Vector3& localPos) const { return GetTransform().TransformPoint(localPos); }
  kiln::Vector3 W2O(const kiln::Vector3& worldPos) const { return GetTransform().InverseTransformPoint(worldPos); }

  const std::vector<ReferencePoint>& ReferencePoints() const { return mReferencePoints; }
  const kiln::Ref<kiln::PhysicsBody>& MainBody() const { return mMainRigidbody; }

  /// The weight of reference point `point` on vertex `vertex`.
  float VertexWeight(int vertex, int point) const;

  static void Describe(kiln::Class<PMJellyObject>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
  void MakeDefaultLayout();
  void MakePhysics();
  kiln::Ref<kiln::PhysicsBody> MakeBody(kiln::SceneObject& point);
  void AddSpring(kiln::SceneObject& from, const kiln::Ref<kiln::PhysicsBody>& to);
  void ComputeWeights(const std::vector<kiln::Vector3>& items, std::vector<float>& weights) const;
  kiln::Vector3 Displacement(const std::vector<float>& weights, size_t item) const;

  std::shared_ptr<kiln::Mesh> mMesh;
  std::vector<kiln::Vector3> mVertices;
  std::vector<kiln::Vector3> mInitialVertices;
  kiln::Ref<kiln::PhysicsBody> mMainRigidbody;
  std::vector<ReferencePoint> mReferencePoints;
  std::vector<float> mVertexViscosityMap;  ///< Vertices by reference points.
  std::vector<float> mSubGameObjectViscosityMap;
  std::vector<kiln::Vector3> mInitialSubGameObjectPos;
  std::vector<kiln::Ref<kiln::SceneObject>> mSubGameObjects;
  bool mIsReady = false;
};

}  // namespace plumwick
