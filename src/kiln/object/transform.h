#pragma once

#include <span>
#include <vector>

#include "kiln/math/math.h"
#include "kiln/object/component.h"

namespace kiln {

/// An object's place in space and in the tree. Every object has one, from first to last.
///
/// The setters throw for a number that is not finite, so nothing downstream has to look.
class Transform final : public Component {
 public:
  const Vector3& LocalPosition() const { return localPosition_; }
  const Quaternion& LocalRotation() const { return localRotation_; }
  const Vector3& LocalScale() const { return localScale_; }
  Vector3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalPosition(const Vector3& position);
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale);
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(FromEuler(degrees)); }

  Vector3 Position() const { return LocalToWorld()[3]; }
  Quaternion Rotation() const;
  Vector3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }

  /// The product of the scales from the root down; exact unless a turned child is skewed by its parent.
  Vector3 WorldScale() const;

  Vector3 Right() const { return Rotation() * kRightVector; }
  Vector3 Up() const { return Rotation() * kUpVector; }
  Vector3 Forward() const { return Rotation() * kForwardVector; }

  const Matrix4& LocalToWorld() const;

  /// An axis that is scaled to nothing maps to 0.
  Matrix4 WorldToLocal() const;

  /// Changes whenever LocalToWorld may have. Keep the last one seen to learn whether the object has moved.
  uint32_t Version() const;

  Vector3 TransformPoint(const Vector3& local) const { return LocalToWorld() * Vector4(local, 1); }
  Vector3 TransformVector(const Vector3& local) const { return LocalToWorld() * Vector4(local, 0); }
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformPoint(const Vector3& world) const { return WorldToLocal() * Vector4(world, 1); }
  Vector3 InverseTransformVector(const Vector3& world) const { return WorldToLocal() * Vector4(world, 0); }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::conjugate(Rotation()) * world; }

  /// Moves along, and turns about, its own axes.
  void Translate(const Vector3& offset) { SetPosition(Position() + TransformDirection(offset)); }
  void Rotate(const Vector3& degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& up = kUpVector) {
    SetRotation(LookRotation(target - Position(), up));
  }

  Ref<Transform> Parent() const { return parent_; }
  Transform& Root();

  /// Makes it the last child of `parent`, in that one's scene, or with no parent a root of its own scene. Throws when
  /// the tree would have a loop or grow absurdly deep.
  void SetParent(Ref<Transform> parent, bool keepWorldPlace = true);

  /// True for itself as well.
  bool IsChildOf(const Transform& ancestor) const;

  int ChildCount() const { return static_cast<int>(children_.size()); }

  /// Counted from 0; throws when out of range.
  Transform& Child(int index) const;

  /// A copy, so it can be walked while the tree changes.
  std::vector<Ref<Transform>> Children() const { return {children_.begin(), children_.end()}; }

  /// No copy, for a walk that changes nothing and calls nobody who might.
  std::span<Transform* const> ChildSpan() const { return children_; }

  /// The descendant at a path of names such as "Panel/Close", active or not.
  Ref<Transform> Find(std::string_view path) const;

  int SiblingIndex() const;

  /// An index out of range goes to the nearer end.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }

  /// A transform goes only with its object: this logs an error.
  void DestroyNow() override;

  static void Describe(Class<Transform>& c);

 private:
  friend class SceneObject;

  Transform() = default;

  std::vector<Transform*>& Siblings() const;
  void Detach();
  void MarkMoved();
  int Height() const;
  void CheckCanAdopt(const Transform& child) const;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  mutable Matrix4 localToWorld_;
  mutable uint32_t version_ = 0;
  mutable bool isStale_ = true;
};

}  // namespace kiln
