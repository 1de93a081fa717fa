#pragma once

#include "kiln/physics/2d/shape_2d.h"

namespace kiln::physics {

/// The 2D world, on Box2D. Each body is a Box2D body with a fixture for each piece of its colliders, triggers included;
/// a collider that belongs to no body has a fixed Box2D body of its own.
class World2D final : public Simulation, b2ContactFilter, b2ContactListener {
 public:
  World2D();
  ~World2D() override;

  Vector2 gravity{0, -9.81f};

  /// Its position, and its turn about z alone.
  Pose PoseOf(const Transform& transform) const override;

  static b2Transform Placement(const Pose& pose);

  /// Box2D's own, once it has made the body.
  Vector3 CenterOfMassOf(const BodyBase& body) override;

 private:
  struct Part {
    ColliderBase* collider;
    std::shared_ptr<const Shape2D> shape;
    Pose pose;  ///< In the body's frame.
    bool isTrigger;
  };

  struct BodyState {
    b2Body* body = nullptr;
    std::vector<Part> parts;
    uint32_t transformVersion = 0;
    bool isKinematic = false;
    float mass = 0;
    float angle = 0;  ///< Where the step began.
    Vector3 velocityBefore;
  };

  struct ColliderState {
    b2Body* body = nullptr;
    std::shared_ptr<const Shape2D> shape;
    bool isTrigger = false;
  };

  void Advance(std::vector<Touch>& touches) override;
  void Forget(BodyBase& body) override;
  void Forget(ColliderBase& collider) override;

  bool ShouldCollide(b2Fixture* first, b2Fixture* second) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  /// Whether the two surfaces move along each other faster than they grip, as their bodies moved when the step began,
  /// before its pushes.
  static bool IsSliding(b2Contact& contact);

  void SyncBody(PhysicsBody2D& body, std::span<ColliderBase* const> members);
  void Rebuild(PhysicsBody2D& body, BodyState& state, std::vector<Part> parts);
  void SyncCollider(ColliderBase& collider);
  void Drive(PhysicsBody2D& body, BodyState& state);
  void WriteBack(PhysicsBody2D& body, BodyState& state);
  void CollectTouches(std::vector<Touch>& touches);
  void AddFixtures(b2Body& body, const Part& part);
  BodyState* StateOf(BodyBase* body);

  b2World world_{b2Vec2(0, 0)};
  std::unordered_map<BodyBase*, BodyState> bodyStates_;
  std::unordered_map<ColliderBase*, ColliderState> colliderStates_;
};

}  // namespace kiln::physics
