#pragma once

#include <unordered_map>

#include "kiln/physics/2d/collider_2d.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/physics/3d/spring_joint.h"
#include "kiln/physics/contact_listener.h"

// Internal to Kiln's physics: what the 2D and 3D worlds have in common.
namespace kiln::physics {

/// A collider's geometry, made for one world, in the frame of its object's position and turn.
class Shape {
 public:
  virtual ~Shape() = default;

  Bounds bounds;
};

/// Where something is, but for its scale.
struct Pose {
  Vector3 position;
  Quaternion rotation;

  Pose operator*(const Pose& inner) const { return {position + rotation * inner.position, rotation * inner.rotation}; }
  Pose Inverse() const {
    const Quaternion back = glm::conjugate(rotation);
    return {back * -position, back};
  }
  Vector3 Apply(const Vector3& point) const { return position + rotation * point; }
};

/// Two colliders that touched in a step, as the world found them.
struct Touch {
  Touch() = default;
  Touch(Ref<ColliderBase> first, Ref<ColliderBase> second, bool isTriggerTouch, Vector3 velocityOfFirst,
        Vector3 velocityOfSecond, std::vector<ContactPoint> contactPoints)
      : a(first),
        b(second),
        isTrigger(isTriggerTouch),
        velocityOfA(velocityOfFirst),
        velocityOfB(velocityOfSecond),
        points(std::move(contactPoints)) {}
  // Vector3's constructors do not promise to throw nothing, though they never throw; these do, so that a growing list
  // of touches moves them, and their points, rather than copying them.
  Touch(Touch&&) noexcept = default;
  Touch& operator=(Touch&&) noexcept = default;
  Touch(const Touch&) = default;
  Touch& operator=(const Touch&) = default;

  Ref<ColliderBase> a;
  Ref<ColliderBase> b;
  bool isTrigger = false;
  Vector3 velocityOfA;  ///< Before the step.
  Vector3 velocityOfB;
  std::vector<ContactPoint> points;  ///< With normals that point away from b.
};

/// One world: its bodies, colliders and joints, and the contacts among them. It joins the frame when it is made, which
/// is when the first of its components is enabled or the first query asks.
class Simulation {
 public:
  static constexpr float kStep = Time::kFixedDelta;

  virtual ~Simulation() = default;

  void Join(BodyBase& body);
  void Leave(BodyBase& body);
  void Join(ColliderBase& collider);
  void Leave(ColliderBase& collider);
  void Join(SpringJoint& joint);
  void Leave(SpringJoint& joint);

  /// Whether this world keeps that body.
  bool Owns(const BodyBase& body) const { return &body.GetSimulation() == this; }

  /// The colliders that are enabled, with their shapes brought up to date with their transforms. For queries.
  std::span<ColliderBase* const> LiveColliders();

  /// In the world: the middle of the solid colliders that belong to it, weighted by their size; else its position.
  virtual Vector3 CenterOfMassOf(const BodyBase& body);

  /// An object's pose now, as this world sees it.
  virtual Pose PoseOf(const Transform& transform) const = 0;

  template <class T>
  static const T* ShapeOf(const ColliderBase& collider) {
    return static_cast<const T*>(collider.shape_.get());
  }

 protected:
  Simulation();

  /// Makes the world match what the components say, moves it on by one step and lists what touches.
  virtual void Advance(std::vector<Touch>& touches) = 0;

  /// For the world to forget what it made for these.
  virtual void Forget(BodyBase& body) = 0;
  virtual void Forget(ColliderBase& collider) = 0;

  /// The collider's stretch and shape brought up to date. True when the shape was made again.
  bool RefreshShape(ColliderBase& collider);

  /// Gives each collider the body that it belongs to now. True when any changed.
  bool RefreshMembership();

  /// The colliders of each body, in the order in which they were enabled.
  using Members = std::unordered_map<const BodyBase*, std::vector<ColliderBase*>>;
  /// Filled in place each step, so that a step in which nothing changes allocates nothing.
  const Members& MembersOfBodies();

  /// An empty list for a new touch's points, with room from an earlier step when there is one.
  std::vector<ContactPoint> TakeSparePoints();

  // What the friends of the components may reach.
  static Ref<BodyBase>& BodyOf(ColliderBase& collider) { return collider.body_; }
  static const std::shared_ptr<Shape>& ShapeOf(ColliderBase& collider) { return collider.shape_; }
  static Vector3& Velocity(BodyBase& body) { return body.velocity_; }
  static Vector3& Spin(BodyBase& body) { return body.spin_; }
  static const Vector3& LinearFreedom(BodyBase& body) { return body.linearFreedom_; }
  static const Vector3& AngularFreedom(BodyBase& body) { return body.angularFreedom_; }

  /// Takes what pushes have gathered since the last step: momentum, and a change of velocity.
  struct Pushes {
    Vector3 impulse;
    Vector3 angularImpulse;
    Vector3 velocityChange;
    Vector3 spinChange;
  };
  static Pushes TakePushes(BodyBase& body);
  using SpringRest = SpringJoint::Rest;
  static std::optional<SpringRest>& RestOf(SpringJoint& joint) { return joint.rest_; }

  /// Whether the joint's settings are all numbers; logs it once when they are not.
  static bool HasNumbers(SpringJoint& joint);

  std::vector<BodyBase*> bodies_;
  std::vector<ColliderBase*> colliders_;
  std::vector<SpringJoint*> joints_;

 private:
  struct Pair {
    Ref<ColliderBase> a;
    Ref<ColliderBase> b;
    bool operator==(const Pair&) const = default;
  };
  struct PairHash {
    size_t operator()(const Pair& pair) const { return pair.a.Id() * 31 + pair.b.Id(); }
  };
  struct Contact {
    Touch touch;
    uint64_t step = 0;
  };

  void RunStep();
  void Report(std::vector<Touch>& touches);
  void Tell(ContactPhase phase, const Touch& touch);

  using Contacts = std::unordered_map<Pair, Contact, PairHash>;

  Contacts contacts_;
  uint64_t stepCount_ = 0;
  uint64_t treeVersion_ = 0;
  bool isMembershipStale_ = true;
  Members members_;

  // Kept from step to step, so that contacts that go on allocate nothing.
  std::vector<Touch> touches_;
  std::vector<std::vector<ContactPoint>> sparePoints_;
  std::vector<std::pair<ContactPhase, size_t>> news_;
  std::vector<Contacts::node_type> ended_;
  /// Contacts that have ended, kept with their room to stand for new ones: what rests and jitters on a floor begins
  /// and ends contacts in every step.
  std::vector<Contacts::node_type> spareContacts_;
};

}  // namespace kiln::physics
