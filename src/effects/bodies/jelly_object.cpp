/*
 * Deforms a mesh like jelly by letting spring-joined physics bodies drag its vertices. The first
 * frame copies the rest vertices, finds or builds the reference points, gives them bodies and
 * springs, and then works out one weight for each pair of item and point. After that, each update
 * measures how far the points have strayed in the main body's space, moves the object onto the
 * main body and rewrites the vertices from their rest places. The weight tables are flat and laid
 * out by the order and number of mReferencePoints, so both must stay in step. An early return
 * during setup leaves mIsReady false, and OnUpdate then does nothing.
 */
#include "effects/bodies/jelly_object.h"

#include "core/gameplay/scene_helpers.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/spring_joint.h"

namespace plumwick {

using namespace kiln;

namespace {

// The largest finite float stands in for 1 / 0 when an item lies exactly on a point; an infinity
// here would make the total infinite and lose all of the item's weights.
constexpr float kLargest = 3.4028235e38f;
// Pi / 4 in radians: kDefaultPoints steps of it close one full circle, so the two constants have
// to change together.
constexpr float kEighthTurn = 0.7853982f;

}  // namespace

void PMJellyObject::OnFirstFrame() {
  const Ref<MeshFilter> filter = Object().GetComponent<MeshFilter>();
  if (!filter) {
    LogError("[PMJellyObject]: 没有 MeshFilter!");
    return;
  }
  if (!filter->sharedMesh) {
    LogError("[PMJellyObject]: 没有 Mesh!");
    return;
  }
  mMesh = filter->OwnMesh();
  mVertices = mMesh->Positions();
  // Displacements are added to this untouched copy rather than to last frame's result, so the
  // deformation cannot build up over time.
  mInitialVertices = mVertices;
  for (Transform* child : GetTransform().ChildSpan()) {
    if (child->Object().Name() == SubGameObjectName) {
      mSubGameObjects.emplace_back(&child->Object());
      // Kept parallel to mSubGameObjects: index i in both, and row i in the weight table, mean the
      // same child.
      mInitialSubGameObjectPos.push_back(child->LocalPosition());
    }
  }
  // The order matters from here: the default layout reads the mesh bounds, MakePhysics needs a
  // root, and ComputeWeights needs the points that MakePhysics collects.
  if (!ReferencePointRoot) MakeDefaultLayout();
  MakePhysics();
  if (!mMainRigidbody) {
    LogError("[PMJellyObject]: 没有 MainPoint! \"{}\" stays as it is", Object().Name());
    return;
  }
  ComputeWeights(mInitialVertices, mVertexViscosityMap);
  if (!mSubGameObjects.empty()) ComputeWeights(mInitialSubGameObjectPos, mSubGameObjectViscosityMap);
  mIsReady = true;
}

void PMJellyObject::MakeDefaultLayout() {
  if (ReferencePointRoot) ReferencePointRoot->DestroyNow();
  const Transform& self = GetTransform();
  // The root goes under the object's own parent, not under the object, so that moving the object
  // in OnUpdate does not carry the points along with it.
  ReferencePointRoot = SceneObject::Create(Object().Name() + "_ReferencePoints", self.Parent());
  ReferencePointRoot->SetLayer(Object().Layer());
  Transform& root = ReferencePointRoot->GetTransform();
  root.SetPosition(self.Position());
  root.SetLocalRotation(self.LocalRotation());
  root.SetLocalScale(self.LocalScale());
  ZNUtils::AddChild(ReferencePointRoot, *SceneObject::Create(std::string(s_main_point_name)));
  const Vector3 size = mMesh ? mMesh->GetBounds().size : Vector3(1);
  for (int i = 0; i < kDefaultPoints; ++i) {
    SceneObject& point = ZNUtils::AddChild(ReferencePointRoot, *SceneObject::Create(std::string(s_point_name)));
    // The points lie on an ellipse in the XY plane. With a size of (2, 1), point 0 is at (2, 0,
    // 0), point 1 at about (1.41, 0.71, 0) and point 2 at about (0, 1, 0). Without a mesh the size
    // counts as 1 on each axis.
    const float angle = static_cast<float>(i) * kEighthTurn;
    point.GetTransform().SetLocalPosition({std::cos(angle) * size.x, std::sin(angle) * size.y, 0});
  }
}

void PMJellyObject::RefreshReferencePoints() {
  if (!ReferencePointRoot) MakeDefaultLayout();
  Transform& root = ReferencePointRoot->GetTransform();
  root.SetPosition(GetTransform().Position());
  root.SetRotation(GetTransform().Rotation());
  root.SetLocalScale(GetTransform().LocalScale());
  // The new entries have no body and a zero offset. OnUpdate skips points without a body, so their
  // offset stays zero and they move no vertex.
  mReferencePoints.clear();
  for (Transform* child : root.ChildSpan()) {
    if (child->Object().Name() == s_point_name)
      mReferencePoints.push_back({nullptr, child->LocalPosition(), Vector3(0)});
  }
}

Ref<PhysicsBody> PMJellyObject::MakeBody(SceneObject& point) {
  const Ref<PhysicsBody> body = point.GetOrAddComponent<PhysicsBody>();
  body->SetMass(Mass);
  body->SetDrag(Drag);
  // Any collider already on the point gives way to a sphere of the set radius, while an existing
  // body is kept and only gets the new mass and drag.
  if (const Ref<Collider> collider = point.GetComponent<Collider>()) collider->DestroyNow();
  point.AddComponent<SphereCollider>()->SetRadius(ReferencePointRadius);
  return body;
}

void PMJellyObject::AddSpring(SceneObject& from, const Ref<PhysicsBody>& to) {
  from.AddComponent<SpringJoint>([&](SpringJoint& joint) {
    joint.connectedBody = to;
    joint.damper = JDamper;
    joint.minDistance = 0;
    joint.maxDistance = 0;
    joint.spring = JSpring;
  });
}

void PMJellyObject::MakePhysics() {
  mReferencePoints.clear();
  mMainRigidbody = nullptr;
  for (const Ref<Transform>& child : ReferencePointRoot->GetTransform().Children()) {
    SceneObject& point = child->Object();
    // Joints left from an earlier setup go first, or the springs added below would come on top of
    // them.
    for (const Ref<SpringJoint>& joint : point.GetComponents<SpringJoint>()) joint->DestroyNow();
    if (point.Name() == s_main_point_name) {
      if (mMainRigidbody) LogError("[PMJellyObject]: 只能有一个 MainPoint !");
      // With several points of this name the last one is kept as the main body. With none it stays
      // null, which OnFirstFrame checks after the call.
      mMainRigidbody = MakeBody(point);
      mMainRigidbody->isKinematic = IsKinematic;
    } else if (point.Name() == s_point_name) {
      mReferencePoints.push_back({MakeBody(point), child->LocalPosition(), Vector3(0)});
    } else {
      LogError("[PMJellyObject]: 参考点命名错误，只能是 MainPoint 或 Point!");
    }
  }
  if (!mMainRigidbody) return;
  // Springs wait for a second pass because each needs the body at its other end, which may belong
  // to a later child.
  for (const ReferencePoint& point : mReferencePoints) AddSpring(point.Target->Object(), mMainRigidbody);
  if (IsInterconnect) {
    for (size_t j = 0; j < mReferencePoints.size(); ++j) {
      // Starting at j + 1 joins each pair once: eight points give 28 springs here, besides the
      // eight to the main body.
      for (size_t k = j + 1; k < mReferencePoints.size(); ++k) {
        AddSpring(mReferencePoints[j].Target->Object(), mReferencePoints[k].Target);
      }
    }
  }
  const Ref<Collider> main = mMainRigidbody->Object().GetComponent<Collider>();
  for (size_t j = 0; j < mReferencePoints.size(); ++j) {
    const Ref<Collider> a = mReferencePoints[j].Target->Object().GetComponent<Collider>();
    // The spheres ignore one another, so that points which overlap or are pulled together are held
    // apart by springs alone and not by collisions.
    if (main) a->IgnoreCollision(*main);
    for (size_t k = j + 1; k < mReferencePoints.size(); ++k) {
      a->IgnoreCollision(*mReferencePoints[k].Target->Object().GetComponent<Collider>());
    }
  }
}

// Inverse-distance weighting, with each item's weights scaled to add up to 1. At distances 1 and 3
// with a ViscosityFactor of 1, the raw values 1 and 1/3 become 0.75 and 0.25; a factor of 2 gives
// 0.9 and 0.1, and a factor of 0 gives equal shares.
void PMJellyObject::ComputeWeights(const std::vector<Vector3>& items, std::vector<float>& weights) const {
  const size_t points = mReferencePoints.size();
  weights.assign(items.size() * points, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    // A double, because two points at the item's own place add kLargest twice, which overflows a
    // float; here they end up with about half each.
    double total = 0;
    for (size_t k = 0; k < points; ++k) {
      const float g = std::pow(glm::distance(items[i], mReferencePoints[k].InitialPos), ViscosityFactor);
      // A power that overflows is a point too far to pull (1 / infinity); one that is no number pulls nothing.
      const float h = g > 0 ? 1 / g : g == 0 ? kLargest : 0;
      weights[i * points + k] = h;
      total += h;
    }
    for (size_t k = 0; k < points; ++k) {
      float& w = weights[i * points + k];
      // If no point pulls, or the total is not finite, the item gets zero weights and stays at its
      // rest place instead of turning into NaN.
      w = total > 0 && std::isfinite(total) ? static_cast<float>(w / total) : 0;
    }
  }
}

float PMJellyObject::VertexWeight(int vertex, int point) const {
  // Rows are items and columns are points: with 8 points, vertex 2 and point 3 are at 2 * 8 + 3 =
  // 19. Before the weights exist the table is empty and the answer is 0.
  const size_t at = static_cast<size_t>(vertex) * mReferencePoints.size() + static_cast<size_t>(point);
  return at < mVertexViscosityMap.size() ? mVertexViscosityMap[at] : 0;
}

Vector3 PMJellyObject::Displacement(const std::vector<float>& weights, size_t item) const {
  Vector3 sum(0);
  const size_t points = mReferencePoints.size();
  for (size_t k = 0; k < points; ++k) sum += weights[item * points + k] * mReferencePoints[k].OffsetPerFrame;
  return sum;
}

void PMJellyObject::OnUpdate() {
  if (!mIsReady || !mMainRigidbody) return;
  const Transform& main = mMainRigidbody->GetTransform();
  for (ReferencePoint& point : mReferencePoints) {
    if (!point.Target) continue;
    // Measured in the main body's space, so moving or turning the whole jelly gives no offset.
    // InitialPos is local to the root, so the offset is zero at rest only when the main point sits
    // at the root's origin without a turn or scale of its own.
    const Vector3 offset = main.InverseTransformPoint(point.Target->GetTransform().Position()) - point.InitialPos;
    // One infinite or NaN coordinate makes the sum non-finite, and the point then counts as not
    // having moved, which keeps bad numbers out of the mesh.
    point.OffsetPerFrame = std::isfinite(offset.x + offset.y + offset.z) ? offset : Vector3(0);
  }
  Transform& self = GetTransform();
  self.SetPosition(main.Position());
  self.SetRotation(main.Rotation());
  self.SetLocalScale(main.LocalScale());
  for (size_t i = 0; i < mVertices.size(); ++i)
    mVertices[i] = mInitialVertices[i] + Displacement(mVertexViscosityMap, i);
  mMesh->CopyPositions(mVertices);
  mMesh->RecalculateNormals();
  for (size_t i = 0; i < mSubGameObjects.size(); ++i) {
    // A child may have been destroyed since the first frame; its slot stays so that the indices
    // still match.
    if (mSubGameObjects[i]) {
      mSubGameObjects[i]->GetTransform().SetLocalPosition(mInitialSubGameObjectPos[i] +
                                                          Displacement(mSubGameObjectViscosityMap, i));
    }
  }
}

void PMJellyObject::Jump(float force) {
  if (!mMainRigidbody) return;
  mMainRigidbody->AddForce(kUpVector * force);
  for (const ReferencePoint& point : mReferencePoints) {
    if (point.Target) point.Target->AddForce(kUpVector * force);
  }
}

// Covers mass, drag, the kinematic flag and the spring values. ReferencePointRadius,
// IsInterconnect and ViscosityFactor are read only during the first frame's setup, so later
// changes to them do not show here.
void PMJellyObject::RefreshPhysicsParam() {
  const auto refreshSprings = [&](SceneObject& object) {
    for (const Ref<SpringJoint>& joint : object.GetComponents<SpringJoint>()) {
      joint->damper = JDamper;
      joint->spring = JSpring;
    }
  };
  if (mMainRigidbody) {
    mMainRigidbody->isKinematic = IsKinematic;
    mMainRigidbody->SetDrag(Drag);
    mMainRigidbody->SetMass(Mass);
    refreshSprings(mMainRigidbody->Object());
  }
  for (const ReferencePoint& point : mReferencePoints) {
    if (!point.Target) continue;
    point.Target->SetDrag(Drag);
    point.Target->SetMass(Mass);
    refreshSprings(point.Target->Object());
  }
}

void PMJellyObject::Describe(Class<PMJellyObject>& c) {
  using Self = PMJellyObject;
  c.Constant("s_main_point_name", std::string(s_main_point_name))
      .Constant("s_point_name", std::string(s_point_name))
      .Field("SubGameObjectName", &Self::SubGameObjectName, kSetting)
      .Field("ViscosityFactor", &Self::ViscosityFactor, kSetting)
      .Field("ReferencePointRadius", &Self::ReferencePointRadius, kSetting)
      .Field("IsInterconnect", &Self::IsInterconnect, kSetting)
      .Field("ReferencePointRoot", &Self::ReferencePointRoot, kSetting)
      .Field("IsKinematic", &Self::IsKinematic, kSetting)
      .Field("Mass", &Self::Mass, kSetting)
      .Field("Drag", &Self::Drag, kSetting)
      .Field("JDamper", &Self::JDamper, kSetting)
      .Field("JSpring", &Self::JSpring, kSetting)
      .Method("Jump", &Self::Jump)
      .Names({"force"})
      .Method("RefreshPhysicsParam", &Self::RefreshPhysicsParam)
      .Method("RefreshReferencePoints", &Self::RefreshReferencePoints)
      .Method("O2W", &Self::O2W)
      .Names({"localPos"})
      .Method("W2O", &Self::W2O)
      .Names({"worldPos"});
}

KILN_CLASS(PMJellyObject);

}  // namespace plumwick
