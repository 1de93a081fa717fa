/*
 * Cuts an object in two along a world plane and sets the pieces in motion. Cut moves the plane
 * into mesh space, lets PMMeshCutter build both halves, makes a copy of the object for each
 * through CreateNewObject and destroys the source. A copy gets its mesh, mass and push direction
 * before its own OnFirstFrame, which measures the new box volume and calls InitForce to push the
 * piece or discard it.
 */
#include "effects/meshes/cutting_tool.h"

#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/physics_body.h"

namespace plumwick {

using namespace kiln;

namespace {

/// What a piece without volume weighs: next to nothing, so that it is thrown aside.
constexpr float kLightest = 1e-6f;

// Measures the bounding box, not the solid: a box of 2 by 1 by 0.5 gives 1 whatever shape fills
// it. Missing, empty, flat and overflowing meshes give 0, which CreateNewObject must not divide
// by.
float BoxVolume(const Mesh* mesh) {
  if (!mesh || mesh->VertexCount() == 0) return 0;
  const Vector3 size = mesh->GetBounds().size;
  const float volume = size.x * size.y * size.z;
  return std::isfinite(volume) ? volume : 0;
}

}  // namespace

// Before the first update, so that a new piece has been given its mesh, mass and push by then.
void PMCuttingTool::OnFirstFrame() {
  mMeshCutter = std::make_unique<PMMeshCutter>();
  mMeshFilter = Object().GetComponent<MeshFilter>();
  if (!mMeshFilter || !Object().GetComponent<MeshCollider>()) {
    LogError("Need MeshFilter and MeshCollider!");
  } else {
    mVolume = BoxVolume(mMeshFilter->sharedMesh.get());
  }
  InitForce();
}

void PMCuttingTool::InitForce() {
  const Ref<PhysicsBody> body = Object().GetComponent<PhysicsBody>();
  if (!body) {
    mIsLocked = false;
    return;
  }
  const float mass = body->Mass();
  // This branch returns with mIsLocked still set, so a discarded piece cannot be cut during its
  // delay. The mass test applies to an object that was never cut as well.
  if (IsAutoDiscard && mass <= DiscardMinMass) {
    const Vector3 thrown = GetTransform().TransformPoint(mCutForceDir);
    body->AddForce((thrown + DiscardForceDir) * DiscardForceScale * mass);
    body->SetConstraints(BodyConstraints::kNone);
    if (const Ref<Collider> collider = Object().GetComponent<Collider>(); collider && !IsCollision) {
      collider->isTrigger = true;
    }
    CallLater("DoDestroy", DiscardDelay);
    return;
  }
  mIsLocked = false;
  // The force grows with the mass, so light and heavy pieces speed up alike: with CutForce 100, a
  // mass of 0.5 gets a force of 50.
  body->AddLocalForce(mCutForceDir * mass * CutForce);
}

void PMCuttingTool::Cut(const Plane& plane, Ref<SceneObject>& retGo1, Ref<SceneObject>& retGo2) {
  retGo1 = nullptr;
  retGo2 = nullptr;
  if (mIsLocked || !mMeshFilter || !mMeshFilter->sharedMesh) return;
  const Transform& transform = GetTransform();
  const Vector3 point = transform.InverseTransformPoint(-plane.distance * plane.normal);
  // A normal is multiplied by the scale, where a point is divided by it, to stay perpendicular to
  // the stretched plane. With scale (2, 1, 1) and no rotation, (0.6, 0.8, 0) becomes (1.2, 0.8, 0)
  // before it is normalized.
  const Vector3 scaled = transform.InverseTransformDirection(plane.normal) * transform.LocalScale();
  // Written as a negated comparison so that a NaN length is refused too; the object stays whole
  // and both outputs stay empty.
  if (!(glm::length(scaled) > 0) || !std::isfinite(glm::length(scaled)) || !std::isfinite(plane.distance)) {
    LogError("PMCuttingTool: a plane needs a normal and a finite distance");
    return;
  }
  const Vector3 normal = glm::normalize(scaled);
  const Plane local{normal, -glm::dot(normal, point)};
  std::shared_ptr<Mesh> below, above;
  mMeshCutter->CutMesh(*mMeshFilter->sharedMesh, local, below, above, SectionUvOffset, SectionUvSize, IsQuad, IsCenter);
  // Cleared before the copies are made, so that they do not start out with the uncut collision
  // mesh.
  if (const Ref<MeshCollider> collider = Object().GetComponent<MeshCollider>()) collider->SetMesh(nullptr);
  retGo1 = CreateNewObject(below, -normal);
  retGo2 = CreateNewObject(above, normal);
  // Must come last: CreateNewObject reads this object's transform, body and mVolume, and this
  // component goes with the object.
  Object().DestroyNow();
}

Ref<SceneObject> PMCuttingTool::CreateNewObject(const std::shared_ptr<Mesh>& mesh, const Vector3& force) {
  const Transform& source = GetTransform();
  const Ref<SceneObject> copy = Instantiate(Object(), source.Parent());
  copy->SetLayer(Object().Layer());
  copy->GetTransform().SetLocalPosition(source.LocalPosition());
  copy->GetTransform().SetLocalRotation(source.LocalRotation());
  if (const Ref<MeshFilter> filter = copy->GetComponent<MeshFilter>()) filter->SetOwnMesh(mesh);
  if (const Ref<MeshCollider> collider = copy->GetComponent<MeshCollider>()) {
    collider->SetMesh(mesh->Triangles().empty() ? nullptr : mesh);  // an empty piece touches nothing
  }
  const Ref<PhysicsBody> body = Object().GetComponent<PhysicsBody>();
  const Ref<PhysicsBody> copyBody = copy->GetComponent<PhysicsBody>();
  if (!body || !copyBody) return copy;
  // A body of mass 10 and box volume 4 gives a piece of box volume 1 a mass of 2.5. The boxes of
  // two pieces can overlap, so the masses need not add up: a cube cut along its diagonal gives two
  // pieces of full mass.
  const float mass = mVolume > 0 ? BoxVolume(mesh.get()) * body->Mass() / mVolume : 0;
  copyBody->SetMass(std::isfinite(mass) && mass > kLightest ? mass : kLightest);
  if (const Ref<PMCuttingTool> tool = copy->GetComponent<PMCuttingTool>()) tool->mCutForceDir = force;
  return copy;
}

// InitForce schedules this by its name as a string, so a rename has to be made there and in
// Describe together.
void PMCuttingTool::DoDestroy() { Object().Destroy(); }

void PMCuttingTool::Describe(Class<PMCuttingTool>& c) {
  using Self = PMCuttingTool;
  c.Field("CutForce", &Self::CutForce, kSetting)
      .Field("IsAutoDiscard", &Self::IsAutoDiscard, kSetting)
      .Field("DiscardMinMass", &Self::DiscardMinMass, kSetting)
      .Field("DiscardForceDir", &Self::DiscardForceDir, kSetting)
      .Field("DiscardForceScale", &Self::DiscardForceScale, kSetting)
      .Field("DiscardDelay", &Self::DiscardDelay, kSetting)
      .Field("IsCollision", &Self::IsCollision, kSetting)
      .Field("SectionUvOffset", &Self::SectionUvOffset, kSetting)
      .Field("SectionUvSize", &Self::SectionUvSize, kSetting)
      .Field("IsQuad", &Self::IsQuad, kSetting)
      .Field("IsCenter", &Self::IsCenter, kSetting)
      .Field("IsDebug", &Self::IsDebug, kSetting)
      .Method("Cut", &Self::Cut)
      .Names({"plane", "retGo1", "retGo2"})
      .Method("QueryVolume", &Self::QueryVolume)
      .Method("CreateNewObject", &Self::CreateNewObject)
      .Names({"mesh", "force"})
      .Method("InitForce", &Self::InitForce)
      .Method("DoDestroy", &Self::DoDestroy, kScript | kMessage);
}

KILN_CLASS(PMCuttingTool);

}  // namespace plumwick
