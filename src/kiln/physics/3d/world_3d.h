#pragma once

#include <btBulletDynamicsCommon.h>

#include "kiln/physics/3d/shape_3d.h"

namespace kiln::physics {

/// The 3D world, on Bullet. Each body is one Bullet body made of the solid colliders that belong to it; a collider
/// that belongs to no body, and every trigger, is an object of its own.
class World3D final : public Simulation {
 public:
  World3D();
  ~World3D() override;

  Vector3 gravity{0, -9.81f, 0};

  Pose PoseOf(const Transform& transform) const override { return {transform.Position(), transform.Rotation()}; }

  /// What a Bullet object stands for.
  struct Owner {
    BodyBase* body = nullptr;
    std::vector<ColliderBase*> colliders;  ///< By child, for a body.
    bool isTrigger = false;
    /// How its body moved as the step began, before the step's pushes and gravity: whether two surfaces slide is
    /// judged by this, so that what rests on a slope grips.
    Vector3 velocity;
    Vector3 spin;

    ColliderBase* ColliderAt(int index) const;
    bool Moves() const { return body && !body->isKinematic; }
  };

 private:
  struct Part {
    ColliderBase* collider;
    std::shared_ptr<const Shape3D> shape;
    Pose pose;  ///< In the body's frame.
  };

  struct BodyState {
    Owner owner;
    std::vector<Part> parts;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    Vector3 center;  ///< Of mass, in the frame of its object's pose.
    uint32_t transformVersion = 0;
    bool isKinematic = false;
    float mass = 0;
    Vector3 velocityBefore;
  };

  struct ColliderState {
    Owner owner;
    std::shared_ptr<const Shape3D> shape;
    std::unique_ptr<btCollisionObject> object;
  };

  void Advance(std::vector<Touch>& touches) override;
  void Forget(BodyBase& body) override;
  void Forget(ColliderBase& collider) override;

  void SyncBody(PhysicsBody& body, std::span<ColliderBase* const> members);
  void Rebuild(PhysicsBody& body, BodyState& state, std::vector<Part> parts);
  void SyncCollider(ColliderBase& collider);
  void Drive(PhysicsBody& body, BodyState& state);
  void Pull(SpringJoint& joint);
  void WriteBack(PhysicsBody& body, BodyState& state);
  void CollectTouches(std::vector<Touch>& touches);
  BodyState* StateOf(BodyBase* body);

  /// Combines the materials of each contact before Bullet solves it.
  struct Dynamics final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void solveConstraints(btContactSolverInfo& info) override;
  };

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  Dynamics world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unordered_map<BodyBase*, BodyState> bodyStates_;
  std::unordered_map<ColliderBase*, ColliderState> colliderStates_;
  std::vector<Part> parts_;  ///< SyncBody's, kept from body to body.
};

}  // namespace kiln::physics
