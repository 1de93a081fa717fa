/*
 * Holds each object's local position, rotation and scale, and works out its world place from them
 * when asked. A setter stores the local value and marks the subtree stale; the next LocalToWorld
 * rebuilds the matrix, after those of the stale ancestors. World setters convert to the parent's
 * space and go through the local ones, so checks and marking happen in one place. The tree is held
 * twice, as `parent_` and as an entry in the parent's `children_` or the scene's `roots_`, and
 * SetParent keeps both in step before it tells any component.
 */
#include "kiln/object/transform.h"

#include <algorithm>

#include "kiln/object/scene_object.h"
#include "kiln/object/world.h"
#include "kiln/reflect/class.h"
#include "kiln/system/log.h"

namespace kiln {
namespace {

/// Walks of the tree recurse, so its depth is bounded.
constexpr int kDeepestTree = 256;

// Called before a value is stored, so a setter that throws leaves the transform as it was.
template <class V>
void RequireFinite(const V& vector, const Transform& transform, const char* what) {
  if (!IsFinite(vector)) throw Error("the {} of \"{}\" must be finite", what, transform.Object().Name());
}

// Gives 0 for a factor too close to zero to divide by, so (2, 0, 4) becomes (0.5, 0, 0.25). An
// infinity here would spread through the inverse matrices.
Vector3 Reciprocal(const Vector3& scale) {
  const auto invert = [](float factor) { return std::abs(factor) > 1e-20f ? 1 / factor : 0; };
  return {invert(scale.x), invert(scale.y), invert(scale.z)};
}

}  // namespace

void Transform::SetLocalPosition(const Vector3& position) {
  // Setting the same value again costs nothing and leaves Version alone. NaN equals nothing, so it
  // still reaches the check below.
  if (position == localPosition_) return;
  RequireFinite(position, *this, "position");
  localPosition_ = position;
  MarkMoved();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  if (rotation == localRotation_) return;
  RequireFinite(Vector4(rotation.x, rotation.y, rotation.z, rotation.w), *this, "rotation");
  // Kept at unit length because the code uses the conjugate as the inverse, which holds only for
  // unit quaternions.
  localRotation_ = glm::normalize(rotation);
  MarkMoved();
}

// Zero and negative factors are accepted; Reciprocal deals with zero when the scale has to be
// undone.
void Transform::SetLocalScale(const Vector3& scale) {
  if (scale == localScale_) return;
  RequireFinite(scale, *this, "scale");
  localScale_ = scale;
  MarkMoved();
}

// Multiplies the rotations along the chain instead of extracting one from the matrix, where scale
// would be mixed in.
Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }
Vector3 Transform::WorldScale() const { return parent_ ? parent_->WorldScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vector3& position) {
  // With a parent at x 10 and scale 2, a world x of 16 is stored as a local x of 3.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  // Solves parent * local = rotation for local.
  SetLocalRotation(parent_ ? glm::conjugate(parent_->Rotation()) * rotation : rotation);
}

// Swings the position about the point and turns the object by the same amount. Half a turn about
// the up axis through x 1 takes an object from x 3 to x -1.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion turn = AngleAxis(degrees, axis);
  SetPosition(point + turn * (Position() - point));
  SetRotation(turn * Rotation());
}

// Everything under a stale transform is stale too, so marking stops at the first that already is.
void Transform::MarkMoved() {
  // This relies on LocalToWorld refreshing the ancestors first, so a fresh transform never sits
  // under a stale one. Several moves without a read in between walk the subtree only once.
  if (std::exchange(isStale_, true)) return;
  for (Transform* child : children_) child->MarkMoved();
}

// Although const, it updates the cached matrix and the version. The version goes up once per
// rebuild, not once per move.
const Matrix4& Transform::LocalToWorld() const {
  if (isStale_) {
    const Matrix4 local = Compose(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    isStale_ = false;
    ++version_;
  }
  return localToWorld_;
}

Matrix4 Transform::WorldToLocal() const {
  // Undoes scale and rotation in the reverse of the order in which Compose applied them. Built
  // from the parts because a general matrix inverse fails when a scale is zero.
  Matrix4 inverse = Compose({}, {}, Reciprocal(localScale_)) * glm::mat4_cast(glm::conjugate(localRotation_));
  // The last column is still that of a pure turn and scale here, so the product is the negated
  // position in local units. With position x 10 and scale 2 it is -5, and world x 16 gives 16 *
  // 0.5 - 5 = 3.
  inverse[3] = inverse * Vector4(-localPosition_, 1);
  // Not cached: each call goes up to the root.
  return parent_ ? inverse * parent_->WorldToLocal() : inverse;
}

uint32_t Transform::Version() const {
  // Rebuilds a stale matrix first, since the counter moves only then. Compare versions for
  // equality, not order, as the counter can wrap.
  LocalToWorld();
  return version_;
}

Transform& Transform::Root() { return parent_ ? parent_->Root() : *this; }

bool Transform::IsChildOf(const Transform& ancestor) const {
  return this == &ancestor || (parent_ && parent_->IsChildOf(ancestor));
}

// Counts levels, so a transform without children has height 1.
int Transform::Height() const {
  int below = 0;
  for (const Transform* child : children_) below = std::max(below, child->Height());
  return below + 1;
}

// The new depth is the child's height plus this transform and all its ancestors: a child of height
// 2 under a transform on the third level gives 5. Exactly `kDeepestTree` levels are still allowed.
void Transform::CheckCanAdopt(const Transform& child) const {
  int depth = child.Height();
  for (const Transform* above = this; above; above = above->parent_) ++depth;
  const char* objection = IsChildOf(child)       ? "it would be its own ancestor"
                          : Object().isDying_    ? "that is being destroyed"
                          : depth > kDeepestTree ? "the tree would be too deep"
                                                 : nullptr;
  if (objection) throw Error("\"{}\" cannot go under \"{}\": {}", child.Object().Name(), Object().Name(), objection);
}

void Transform::SetParent(Ref<Transform> parent, bool keepWorldPlace) {
  Transform* adopter = parent.Get();
  // The same parent again is no change at all, so the sibling order stays too.
  if (adopter == parent_ || Object().isDying_) return;
  // Throws before anything has been changed.
  if (adopter) adopter->CheckCanAdopt(*this);

  if (keepWorldPlace) {
    // All world values are read before the first setter runs and while the old parent is still
    // linked, since both affect them.
    const Vector3 position = Position(), scale = WorldScale();
    const Quaternion rotation = Rotation();
    SetLocalPosition(adopter ? adopter->InverseTransformPoint(position) : position);
    SetLocalRotation(adopter ? glm::conjugate(adopter->Rotation()) * rotation : rotation);
    // A world scale of 6 under a parent of scale 2 becomes 3. On an axis where the parent's scale
    // is zero it becomes 0.
    SetLocalScale(adopter ? scale * Reciprocal(adopter->WorldScale()) : scale);
  }
  // A copy, taken while the old links stand: GetScene returns a reference to the root's `scene_`,
  // which may be the very field overwritten below.
  const std::shared_ptr<Scene> scene = Object().GetScene();
  Detach();
  parent_ = adopter;
  // Only a root keeps a scene; a child finds its scene through its root, so the whole subtree
  // changes scene with this one step.
  Object().scene_ = adopter ? nullptr : scene;
  Siblings().push_back(this);
  // Needed even if no setter ran, because the same local values mean another world place under
  // another parent.
  MarkMoved();

  const auto moved = Object().GetComponentsInChildren<Component>(true);
  std::vector<Ref<Component>> listeners;
  // Chosen before RefreshActivity, so a component that is first created by the move is not also
  // told of a change of parent.
  std::ranges::copy_if(moved, std::back_inserter(listeners), [](auto c) { return c->stage_ == Stage::kCreated; });
  Object().RefreshActivity();
  for (const Ref<Component>& listener : listeners) {
    // An earlier callback may have destroyed this listener, and one that throws does not keep the
    // rest from being told.
    if (listener) Guarded([&] { listener->OnParentChanged(); });
  }
}

// The answer follows `parent_` and, for a root, `scene_`, so code that changes these must leave
// the old list first and join the new one afterwards.
std::vector<Transform*>& Transform::Siblings() const { return parent_ ? parent_->children_ : Object().scene_->roots_; }

// From the back, because whole scenes go newest first.
void Transform::Detach() {
  std::vector<Transform*>& siblings = Siblings();
  // The transform must be in the list. The base of a reverse iterator is one past its element: for
  // B in A, B, C it points at C, and one less is B.
  siblings.erase(std::find(siblings.rbegin(), siblings.rend(), this).base() - 1);
  Service<detail::World>().NoteTreeChange();
}

Transform& Transform::Child(int index) const {
  if (index < 0 || index >= ChildCount()) throw Error("\"{}\" has no child {}", Object().Name(), index);
  return *children_[index];
}

// Takes one name per level and backtracks: if the first child called "Panel" has no "Close", the
// next "Panel" is tried.
Ref<Transform> Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  for (Transform* child : children_) {
    if (child->Object().Name() != path.substr(0, slash)) continue;
    if (slash == std::string_view::npos) return child;
    if (const Ref<Transform> found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

int Transform::SiblingIndex() const {
  return static_cast<int>(std::ranges::find(Siblings(), this) - Siblings().begin());
}

void Transform::SetSiblingIndex(int index) {
  // Detach needs the transform to be in its list, and a destroyed object has already left it.
  if (!IsAlive()) return;
  Detach();
  std::vector<Transform*>& siblings = Siblings();
  // The index counts positions after the removal: A moved to 1 in A, B, C gives B, A, C. Clamping
  // also makes INT32_MAX mean the end.
  siblings.insert(siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size())), this);
}

// Never destroys anything by itself, and stays silent while the object is being destroyed.
void Transform::DestroyNow() {
  if (!Object().isDying_) LogError("The transform of \"{}\" can only be destroyed with its object", Object().Name());
}

// Only the three local values are saved, as the other properties are derived from them or from the
// tree. The `parent` property needs a lambda because SetParent takes a second argument; through it
// the world place is kept.
void Transform::Describe(Class<Transform>& c) {
  c.Summary(
       "Where an object is, turned and scaled, in its parent's space (local) or the world's; x right, y up, z away")
      .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition, kSaved | kScript)
      .Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation, kSaved | kScript)
      .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale, kSaved | kScript)
      .Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("position", &Transform::Position, &Transform::SetPosition)
      .Property("rotation", &Transform::Rotation, &Transform::SetRotation)
      .Property("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles)
      .Property("worldScale", &Transform::WorldScale)
      .Property("right", &Transform::Right)
      .Property("up", &Transform::Up)
      .Property("forward", &Transform::Forward)
      .Property("localToWorld", &Transform::LocalToWorld)
      .Property("worldToLocal", &Transform::WorldToLocal)
      .Property("parent", &Transform::Parent, [](Transform& self, Ref<Transform> parent) { self.SetParent(parent); })
      .Property("root", &Transform::Root)
      .Property("childCount", &Transform::ChildCount)
      .Property("children", &Transform::Children)
      .Property("siblingIndex", &Transform::SiblingIndex, &Transform::SetSiblingIndex)
      .Method("TransformPoint", &Transform::TransformPoint)
      .Names({"local"})
      .Method("TransformVector", &Transform::TransformVector)
      .Names({"local"})
      .Method("TransformDirection", &Transform::TransformDirection)
      .Names({"local"})
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
      .Names({"world"})
      .Method("InverseTransformVector", &Transform::InverseTransformVector)
      .Names({"world"})
      .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
      .Names({"world"})
      .Method("Translate", &Transform::Translate)
      .Names({"offset"})
      .Method("Rotate", &Transform::Rotate)
      .Names({"degrees"})
      .Method("RotateAround", &Transform::RotateAround)
      .Names({"point", "axis", "degrees"})
      .Method("LookAt", &Transform::LookAt)
      .Names({"target", "up"})
      .Defaults(kUpVector)
      .Method("SetParent", &Transform::SetParent)
      .Names({"parent", "keepWorldPlace"})
      .Defaults(true)
      .Method("IsChildOf", &Transform::IsChildOf)
      .Names({"ancestor"})
      .Method("Find", &Transform::Find)
      .Names({"path"})
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling);
}

KILN_CLASS(Transform);

}  // namespace kiln
