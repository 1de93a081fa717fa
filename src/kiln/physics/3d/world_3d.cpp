/*
 * Runs one fixed step of 3D physics on Bullet. Advance first brings Bullet's objects in line with
 * the colliders and bodies, gives the bodies their velocities from pushes and gravity, lets
 * springs and then drag change these, steps Bullet once, copies the results back and gathers the
 * touches. Bullet's user pointers lead to the Owner records inside the two state maps, and through
 * these the pair filter, the friction rules and the touches find their bodies and colliders.
 */
#include "kiln/physics/3d/world_3d.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace kiln::physics {
namespace {

/// How near two colliders must be to count as touching. Bullet keeps points a little apart.
constexpr float kTouching = 0.01f;

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

btTransform ToBullet(const Pose& pose) {
  // Bullet's quaternion takes w last, while the engine's takes it first, as the way back below
  // shows.
  return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                     ToBullet(pose.position));
}

Pose FromBullet(const btTransform& transform) {
  const btQuaternion q = transform.getRotation();
  return {FromBullet(transform.getOrigin()), Quaternion(q.w(), q.x(), q.y(), q.z())};
}

// The pointer leads into an unordered_map entry. Its address holds while other entries come and
// go, so it is good until that entry is erased, and the Bullet object must leave the world before
// then.
const World3D::Owner* OwnerOf(const btCollisionObject* object) {
  return static_cast<const World3D::Owner*>(object->getUserPointer());
}

/// Whether two Bullet objects should meet at all: the rules for triggers and for what moves, and ignored pairs.
bool ShouldMeet(const btCollisionObject* first, const btCollisionObject* second) {
  const World3D::Owner* a = OwnerOf(first);
  const World3D::Owner* b = OwnerOf(second);
  // A body does not meet its own triggers. Two objects without a body both have null here and go
  // on to the rules below.
  if (!a || !b || (a->body && a->body == b->body)) return false;
  // A trigger needs a body on at least one side, and a kinematic one will do. Two solids need one
  // that is not kinematic, so a kinematic platform meets a static trigger but not a static floor.
  if (a->isTrigger || b->isTrigger) {
    if (!a->body && !b->body) return false;
  } else if (!a->Moves() && !b->Moves()) {
    return false;
  }
  // Forget leaves null in place of a collider that has gone. An object with no collider left meets
  // nothing.
  for (const ColliderBase* x : a->colliders) {
    for (const ColliderBase* y : b->colliders) {
      if (x && y && !x->Ignores(*y)) return true;
    }
  }
  return false;
}

// Bullet asks this before it stores a pair whose bounds overlap. A pair refused here does not get
// as far as NearCallback.
struct Filter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override {
    return ShouldMeet(static_cast<btCollisionObject*>(first->m_clientObject),
                      static_cast<btCollisionObject*>(second->m_clientObject));
  }
};

/// Looks again each step, since a pair that Bullet keeps may since have been ignored or have stopped moving.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (ShouldMeet(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                 static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject))) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  } else if (pair.m_algorithm) {
    // The pair has met before, and its manifolds still hold the old points. Left there, they would
    // be solved and reported as touches.
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
}

const PhysicsMaterial& MaterialOf(const btCollisionObject* object, int index) {
  // Static because the function returns a reference, which must outlive the call.
  static const PhysicsMaterial kDefault;  // immutable
  const ColliderBase* collider = OwnerOf(object)->ColliderAt(index);
  return collider && collider->material ? *collider->material : kDefault;
}

/// As the step began.
btVector3 VelocityAt(const btCollisionObject* object, const btVector3& point) {
  const btRigidBody* body = btRigidBody::upcast(object);
  if (!body) return btVector3(0, 0, 0);
  const World3D::Owner& owner = *OwnerOf(object);
  // Linear velocity plus the spin crossed with the arm from the center of mass: a spin of (0, 0,
  // 2) at an arm of (3, 0, 0) adds (0, 6, 0).
  return ToBullet(owner.velocity) + ToBullet(owner.spin).cross(point - body->getCenterOfMassPosition());
}

/// Grips with the static friction of the two while they do not slide, else with the dynamic one.
void Combine(btManifoldPoint& point, const btCollisionObject* first, const btCollisionObject* second) {
  const PhysicsMaterial& a = MaterialOf(first, point.m_index0);
  const PhysicsMaterial& b = MaterialOf(second, point.m_index1);
  const btVector3 relative =
      VelocityAt(first, point.getPositionWorldOnA()) - VelocityAt(second, point.getPositionWorldOnB());
  // Takes off the part along the normal and leaves the sliding. With a normal of (0, 1, 0), a
  // relative velocity of (3, -2, 0) leaves (3, 0, 0), a sliding speed of 3.
  const btVector3 across = relative - point.m_normalWorldOnB * relative.dot(point.m_normalWorldOnB);
  point.m_combinedFriction = a.FrictionWith(b, across.length() > PhysicsMaterial::kSlidingSpeed);
  point.m_combinedRestitution = a.BouncinessWith(b);
}

}  // namespace

void World3D::Dynamics::solveConstraints(btContactSolverInfo& info) {
  // Bullet knows the step's contacts by now, and solves them next.
  for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
    btPersistentManifold& manifold = *m_dispatcher1->getManifoldByIndexInternal(i);
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      Combine(manifold.getContactPoint(j), manifold.getBody0(), manifold.getBody1());
    }
  }
  // The solver reads the friction and restitution just written into the points, so this call has
  // to come last.
  btDiscreteDynamicsWorld::solveConstraints(info);
}

namespace {

/// Radians a second that turn `from` into `to` in one step.
Vector3 SpinBetween(const Quaternion& from, const Quaternion& to) {
  Quaternion turn = to * glm::conjugate(from);
  // A quaternion and its negative are the same rotation. With w not negative the angle is at most
  // half a circle, so 270 degrees one way becomes 90 the other way.
  if (turn.w < 0) turn = -turn;
  const float angle = glm::angle(turn);
  // A turn this small has no reliable axis, so it counts as none.
  return angle < 1e-6f ? Vector3() : glm::axis(turn) * (angle / Simulation::kStep);
}

}  // namespace

ColliderBase* World3D::Owner::ColliderAt(int index) const {
  // The entries follow the order in which Rebuild adds children, so index 2 is the third part. A
  // lone collider answers to any index, -1 included; among several, an index out of range gives
  // null.
  if (index >= 0 && index < static_cast<int>(colliders.size())) return colliders[index];
  // A mesh inside a body names its triangle instead.
  return colliders.size() == 1 ? colliders.front() : nullptr;
}

World3D::World3D() {
  // Drive adds gravity itself, so that useGravity and the body's linear freedom apply to it.
  // Bullet's own would come on top.
  world_.setGravity(btVector3(0, 0, 0));
  filter_ = std::make_unique<Filter>();
  world_.getPairCache()->setOverlapFilterCallback(filter_.get());
  dispatcher_.setNearCallback(&NearCallback);
  // Triggers may meet kinematic bodies, and Bullet counts both as unmoving. Its debug builds warn
  // at the first such pair, and this flag marks the warning as already given.
  dispatcher_.setDispatcherFlags(dispatcher_.getDispatcherFlags() | btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
}

World3D::~World3D() {
  // The maps are declared after the world and so are destroyed before it, yet Bullet's world still
  // walks through its objects as it is destroyed. They must be out of it by then.
  for (auto& [body, state] : bodyStates_) world_.removeRigidBody(state.rigid.get());
  for (auto& [collider, state] : colliderStates_) world_.removeCollisionObject(state.object.get());
}

World3D::BodyState* World3D::StateOf(BodyBase* body) {
  const auto found = bodyStates_.find(body);
  return found == bodyStates_.end() ? nullptr : &found->second;
}

void World3D::Forget(BodyBase& body) {
  const auto found = bodyStates_.find(&body);
  if (found == bodyStates_.end()) return;
  world_.removeRigidBody(found->second.rigid.get());
  bodyStates_.erase(found);
  // A trigger of this body has an entry of its own, which would go on pointing at the body until
  // its next sync.
  for (auto& [collider, state] : colliderStates_) {
    if (state.owner.body == &body) state.owner.body = nullptr;
  }
}

void World3D::Forget(ColliderBase& collider) {
  if (const auto found = colliderStates_.find(&collider); found != colliderStates_.end()) {
    world_.removeCollisionObject(found->second.object.get());
    colliderStates_.erase(found);
  }
  // Blanked and not erased, because the compound keeps its children until the next Rebuild. When
  // {A, B, C} loses B it becomes {A, null, C}, and child 2 is still C.
  for (auto& [body, state] : bodyStates_) std::ranges::replace(state.owner.colliders, &collider, nullptr);
}

void World3D::Advance(std::vector<Touch>& touches) {
  LiveColliders();
  const Members& members = MembersOfBodies();
  for (BodyBase* body : bodies_) {
    // A body without colliders is synced too, with an empty list, since it still falls and takes
    // pushes.
    const auto found = members.find(body);
    SyncBody(static_cast<PhysicsBody&>(*body),
             found == members.end() ? std::span<ColliderBase* const>() : found->second);
  }
  for (ColliderBase* collider : colliders_) SyncCollider(*collider);
  for (BodyBase* body : bodies_) {
    BodyState* state = StateOf(body);
    if (!state) continue;
    const auto keepMotion = [&] {
      state->owner.velocity = Velocity(*body);
      state->owner.spin = Spin(*body);
    };
    keepMotion();
    Drive(static_cast<PhysicsBody&>(*body), *state);
    if (body->isKinematic) keepMotion();  // which Drive has only now found
  }
  // Pull works from the velocities that Drive has set on moving bodies, so every body must have
  // been driven before the first spring.
  for (SpringJoint* joint : joints_) Pull(*joint);
  for (BodyBase* body : bodies_) {
    // Drag comes last, so that it slows what moves and not where a spring comes to rest.
    BodyState* state = StateOf(body);
    if (!state || body->isKinematic) continue;
    btRigidBody& rigid = *state->rigid;
    // A division cannot turn the motion round, however large the drag. Were the step 0.02 s, a
    // drag of 100 would leave a third of the velocity, where multiplying by 1 - drag * step would
    // reverse it.
    rigid.setLinearVelocity(rigid.getLinearVelocity() / (1 + body->Drag() * kStep));
    rigid.setAngularVelocity(rigid.getAngularVelocity() / (1 + body->AngularDrag() * kStep));
  }
  // CollectTouches reports these as the velocities before impact. Once Bullet has stepped, the
  // bodies hold the ones after it.
  for (auto& [body, state] : bodyStates_) {
    // Bullet works out a kinematic body's speed only as it steps.
    state.velocityBefore = body->isKinematic ? Velocity(*body) : FromBullet(state.rigid->getLinearVelocity());
  }

  // With 0 substeps Bullet takes the time given as exactly one step and carries no remainder over
  // to the next call.
  world_.stepSimulation(kStep, 0, kStep);

  for (BodyBase* body : bodies_) {
    if (BodyState* state = StateOf(body)) WriteBack(static_cast<PhysicsBody&>(*body), *state);
  }
  CollectTouches(touches);
}

void World3D::SyncBody(PhysicsBody& body, std::span<ColliderBase* const> members) {
  BodyState& state = bodyStates_[&body];
  const Pose pose = PoseOf(body.GetTransform());
  // Parts are placed relative to the body, so one that moves together with its colliders still
  // compares as the same. A collider that shifts against its body causes a rebuild.
  const Pose toBody = pose.Inverse();
  std::vector<Part>& parts = parts_;  // kept, so that a body that has not changed costs no allocation
  parts.clear();
  for (ColliderBase* collider : members) {
    if (collider->isTrigger) continue;
    auto shape = std::static_pointer_cast<const Shape3D>(ShapeOf(*collider));
    if (!shape || !(body.isKinematic ? shape->Native() : shape->SolidNative())) continue;
    parts.push_back({collider, std::move(shape), toBody * PoseOf(collider->GetTransform())});
  }

  const bool isSame = state.rigid && state.isKinematic == body.isKinematic && state.mass == body.Mass() &&
                      std::ranges::equal(parts, state.parts, [](const Part& x, const Part& y) {
                        // Shapes compare by pointer, so a shape made anew counts as a change. The
                        // absolute value below lets a rotation and its negated quaternion pass as
                        // equal.
                        return x.collider == y.collider && x.shape == y.shape &&
                               IsNear(x.pose.position, y.pose.position) &&
                               std::abs(glm::dot(x.pose.rotation, y.pose.rotation)) > 1 - 1e-6f;
                      });
  if (!isSame) return Rebuild(body, state, std::move(parts));

  if (body.GetTransform().Version() != state.transformVersion) {
    // Someone moved it: it goes there at once.
    const btTransform placed = ToBullet(pose * Pose{state.center, {}});
    // A kinematic body is left for Drive, which finds its velocity from the gap between Bullet's
    // old transform and the new one. Placing it here would close that gap.
    if (!body.isKinematic) {
      state.rigid->setWorldTransform(placed);
      state.rigid->setInterpolationWorldTransform(placed);
    }
    state.transformVersion = body.GetTransform().Version();
  }
}

// Makes the Bullet body afresh with its origin at the center of mass, where Bullet takes it to be.
// Pose, velocity and spin come from the component, so a body rebuilt in flight keeps moving.
void World3D::Rebuild(PhysicsBody& body, BodyState& state, std::vector<Part> parts) {
  if (state.rigid) world_.removeRigidBody(state.rigid.get());
  const Pose pose = PoseOf(body.GetTransform());
  state.parts = std::move(parts);
  state.isKinematic = body.isKinematic;
  state.mass = body.Mass();
  state.center = pose.Inverse().Apply(CenterOfMassOf(body));
  state.owner = {&body, {}, false};

  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(state.parts.size()));
  for (const Part& part : state.parts) {
    // Read from the right: the shape's offset in the collider, the collider's place in the body,
    // then back by the center of mass. With a center of (0, 1, 0), an unrotated part at (0, 3, 0)
    // without offset becomes a child at (0, 2, 0).
    const Pose child = Pose{-state.center, {}} * part.pose * Pose{part.shape->Offset(), {}};
    compound->addChildShape(ToBullet(child), body.isKinematic ? part.shape->Native() : part.shape->SolidNative());
    // Added in step with the child, so that a child's index is also its collider's, as ColliderAt
    // expects.
    state.owner.colliders.push_back(part.collider);
  }

  const float mass = body.isKinematic ? 0 : body.Mass();
  btVector3 inertia(1, 1, 1);
  if (!body.isKinematic) {
    if (state.parts.empty()) {
      // There are no shapes to measure, so the body turns like a solid cube with sides of 1: a
      // mass of 6 gives an inertia of 1 about each axis.
      inertia = btVector3(1, 1, 1) * (mass / 6);
    } else if (state.parts.size() == 1 && state.parts[0].shape->GetKind() == Shape3D::Kind::kSphere) {
      // A compound takes its inertia from its bounding box, which is too much for a ball. With a
      // mass of 10 and a radius of 1 the sphere gives 4, the box about 6.7.
      compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
    } else {
      compound->calculateLocalInertia(mass, inertia);
    }
  }

  // No motion state: SyncBody and Drive carry poses in, and WriteBack carries them out.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
  info.m_startWorldTransform = ToBullet(pose * Pose{state.center, {}});
  auto rigid = std::make_unique<btRigidBody>(info);
  rigid->setUserPointer(&state.owner);
  // Setting a velocity does not wake a sleeping Bullet body, and Drive moves bodies in just that
  // way, so they must not fall asleep.
  rigid->setActivationState(DISABLE_DEACTIVATION);
  if (body.isKinematic) rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  rigid->setLinearVelocity(ToBullet(Velocity(body)));
  rigid->setAngularVelocity(ToBullet(Spin(body)));
  state.compound = std::move(compound);
  state.rigid = std::move(rigid);
  state.transformVersion = body.GetTransform().Version();
  world_.addRigidBody(state.rigid.get());
}

void World3D::SyncCollider(ColliderBase& collider) {
  const bool isPart = BodyOf(collider) && !collider.isTrigger;
  auto shape = std::static_pointer_cast<const Shape3D>(ShapeOf(collider));
  const auto found = colliderStates_.find(&collider);
  // A solid collider that has joined a body is in that body's compound, so an object from before
  // must go, or it would be in the world twice.
  if (isPart || !shape) {
    if (found != colliderStates_.end()) {
      world_.removeCollisionObject(found->second.object.get());
      colliderStates_.erase(found);
    }
    return;
  }

  ColliderState& state = colliderStates_[&collider];
  // Filled in place, so that a step that changes nothing allocates nothing.
  state.owner.body = BodyOf(collider).Get();
  state.owner.colliders.assign(1, &collider);
  state.owner.isTrigger = collider.isTrigger;
  // Only a trigger gets this far with a body, and it moves along with it, hence kinematic. Without
  // contact response Bullet still finds a trigger's contacts but pushes nothing apart.
  const int flags = (state.owner.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                    (collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  // Made anew and not altered, because the pairs that Bullet keeps for an object were set up for
  // its earlier shape and flags.
  if (!state.object || state.shape != shape || state.object->getCollisionFlags() != flags) {
    if (state.object) world_.removeCollisionObject(state.object.get());
    state.shape = shape;
    state.object = std::make_unique<btCollisionObject>();
    state.object->setCollisionShape(shape->Native());
    state.object->setUserPointer(&state.owner);
    state.object->setCollisionFlags(flags);
    state.object->setActivationState(DISABLE_DEACTIVATION);
    // Set before the object is added, since Bullet works out its bounds at that moment.
    state.object->setWorldTransform(ToBullet(PoseOf(collider.GetTransform()) * Pose{shape->Offset(), {}}));
    world_.addCollisionObject(state.object.get());
  }
  state.object->setWorldTransform(ToBullet(PoseOf(collider.GetTransform()) * Pose{shape->Offset(), {}}));
}

void World3D::Drive(PhysicsBody& body, BodyState& state) {
  btRigidBody& rigid = *state.rigid;
  if (body.isKinematic) {
    // Taken and dropped, so that pushes from before the body became kinematic do not act once it
    // is released.
    TakePushes(body);
    const Pose from = FromBullet(rigid.getWorldTransform());
    const Pose to = PoseOf(body.GetTransform()) * Pose{state.center, {}};
    // Were the step 0.02 s, a move of 0.1 would make a velocity of 5.
    Velocity(body) = (to.position - from.position) / kStep;
    Spin(body) = SpinBetween(from.rotation, to.rotation);
    // Bullet finds its speed from where it was, and pushes with that.
    rigid.setWorldTransform(ToBullet(to));
    state.transformVersion = body.GetTransform().Version();
    return;
  }

  const Pushes pushes = TakePushes(body);
  const Vector3 linearFreedom = LinearFreedom(body);
  const Vector3 angularFreedom = AngularFreedom(body);
  // An impulse is shared out over the mass and a velocity change is not: on a mass of 3, an
  // impulse of 6 adds 2 and a velocity change of 6 adds 6.
  Vector3 velocity = Velocity(body) + pushes.impulse / body.Mass() + pushes.velocityChange;
  if (body.useGravity) velocity += gravity * kStep;
  // Comes after the pushes and gravity, so a factor of 0 holds an axis still whatever acted on it.
  velocity *= linearFreedom;

  // Inertia differs from axis to axis and turns with the body, so the angular impulse goes through
  // the world tensor.
  const Vector3 turn = FromBullet(rigid.getInvInertiaTensorWorld() * ToBullet(pushes.angularImpulse));
  Vector3 spin = Spin(body) + turn + pushes.spinChange;
  spin *= angularFreedom;

  // The velocities are already cut, but springs and contacts still act after this. The factors
  // keep their impulses off the held axes too.
  rigid.setLinearFactor(ToBullet(linearFreedom));
  rigid.setAngularFactor(ToBullet(angularFreedom));
  rigid.setLinearVelocity(ToBullet(velocity));
  rigid.setAngularVelocity(ToBullet(spin));
}

void World3D::Pull(SpringJoint& joint) {
  std::optional<SpringRest>& rest = RestOf(joint);
  const Ref<PhysicsBody> own = joint.Object().GetComponent<PhysicsBody>();
  BodyState* state = own ? StateOf(own.Get()) : nullptr;
  if (!state || !HasNumbers(joint)) return;
  if (joint.connectedBody.WasSet() && !joint.connectedBody) return;  // tied to something that has gone
  BodyState* other = joint.connectedBody ? StateOf(joint.connectedBody.Get()) : nullptr;
  if (joint.connectedBody && !other) return;

  const Vector3 anchor = own->GetTransform().TransformPoint(joint.anchor);
  const auto otherAnchor = [&] {
    return joint.connectedBody ? joint.connectedBody->GetTransform().TransformPoint(joint.connectedAnchor) : rest->spot;
  };
  if (!rest || rest->connectedBody != joint.connectedBody) {
    // Stored before the length is measured, because otherAnchor reads the spot from it. Without a
    // connected body the spot is this very anchor, so the rest length is 0.
    rest = SpringRest{joint.connectedBody, anchor, 0};
    rest->length = glm::distance(anchor, otherAnchor());
  }

  const Vector3 far = otherAnchor();
  const float length = glm::distance(anchor, far);
  // Anchors in the same place give no direction to pull in.
  if (length < kNegligibleLength) return;
  const Vector3 axis = (anchor - far) / length;
  const float stretch = length - rest->length;
  // The part of the stretch outside the slack range. With limits of 0 and 2, a stretch of 5 gives
  // 3, 1 gives 0 and -1 gives -1. The limits are sorted first because clamp needs the lower one
  // before the higher.
  const float excess = stretch - std::clamp(stretch, std::min(joint.minDistance, joint.maxDistance),
                                            std::max(joint.minDistance, joint.maxDistance));
  if (excess == 0) return;

  // Implicit in both stretch and speed, so that no stiffness or damping makes it blow up.
  btRigidBody& a = *state->rigid;
  const btVector3 offsetA = ToBullet(anchor) - a.getCenterOfMassPosition();
  // The speed that a unit impulse along the axis adds at the anchor, turning included. It is 0 for
  // a kinematic body, which acts as if its mass were endless.
  float slowness = own->isKinematic ? 0 : a.computeImpulseDenominator(ToBullet(anchor), ToBullet(axis));
  // Positive while the anchors move apart, since the axis points from the far anchor to this one.
  float speed = glm::dot(FromBullet(a.getVelocityInLocalPoint(offsetA)), axis);
  btVector3 offsetB;
  if (other) {
    btRigidBody& b = *other->rigid;
    offsetB = ToBullet(far) - b.getCenterOfMassPosition();
    if (!joint.connectedBody->isKinematic) slowness += b.computeImpulseDenominator(ToBullet(far), ToBullet(axis));
    speed -= glm::dot(FromBullet(b.getVelocityInLocalPoint(offsetB)), axis);
  }
  // Neither end can move, as with a kinematic body tied to a spot.
  if (slowness <= 0) return;
  const float mass = 1 / slowness;
  // With neither below 0, the divisor in the next statement is at least 1.
  const float k = std::max(joint.spring, 0.0f), c = std::max(joint.damper, 0.0f);
  // Solves for the speed after the step, with the force taken at the stretch and speed the step
  // ends with. Were the step 0.1 s, a mass of 1 at rest with a spring of 10000 and an excess of 1
  // would get -1000 / 101, about -9.9, and close 0.99 of the gap. Today's force alone would give
  // -1000 and overshoot by 99.
  const float next = (speed - kStep * k * excess / mass) / (1 + kStep * (k * kStep + c) / mass);
  const btVector3 impulse = ToBullet(axis * (mass * (next - speed)));
  if (!own->isKinematic) a.applyImpulse(impulse, offsetA);
  if (other && !joint.connectedBody->isKinematic) other->rigid->applyImpulse(-impulse, offsetB);
}

void World3D::WriteBack(PhysicsBody& body, BodyState& state) {
  if (body.isKinematic) return;
  btRigidBody& rigid = *state.rigid;
  // Steps back from the center of mass to the object's own origin, the reverse of the placing in
  // Rebuild.
  const Pose pose = FromBullet(rigid.getWorldTransform()) * Pose{-state.center, {}};
  const Vector3 velocity = FromBullet(rigid.getLinearVelocity());
  const Vector3 spin = FromBullet(rigid.getAngularVelocity());
  if (!IsFinite(pose.position) || !IsFinite(velocity) || !IsFinite(spin)) {
    LogError("The body on \"{}\" went out of the world, and stays where it was", body.Object().Name());
    Velocity(body) = Spin(body) = {};
    // SyncBody treats a version that differs as a move and puts Bullet's body back at the
    // transform, which this step has left alone.
    state.transformVersion = 0;
    return;
  }
  Transform& transform = body.GetTransform();
  transform.SetPosition(pose.position);
  transform.SetRotation(glm::normalize(pose.rotation));
  // Read after both writes, or the next SyncBody would take the step's own movement for someone
  // else's.
  state.transformVersion = transform.Version();
  Velocity(body) = velocity;
  Spin(body) = spin;
}

void World3D::CollectTouches(std::vector<Touch>& touches) {
  const auto velocityOf = [&](const Owner* owner) {
    // A collider without a body counts as still.
    BodyState* state = owner->body ? StateOf(owner->body) : nullptr;
    return state ? state->velocityBefore : Vector3();
  };
  for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(i);
    const Owner* first = OwnerOf(manifold.getBody0());
    const Owner* second = OwnerOf(manifold.getBody1());
    // Points of one manifold are merged into one touch for each pair of colliders. An index is
    // kept and not an iterator, since the vector may grow.
    const size_t start = touches.size();
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold.getContactPoint(j);
      // Overlap is a negative distance, so only gaps are dropped: 0.02 is passed over, while 0.005
      // and -0.1 count.
      if (point.getDistance() > kTouching) continue;
      ColliderBase* a = first->ColliderAt(point.m_index0);
      ColliderBase* b = second->ColliderAt(point.m_index1);
      if (!a || !b) continue;
      auto touch =
          std::find_if(touches.begin() + start, touches.end(), [&](const Touch& t) { return t.a == a && t.b == b; });
      if (touch == touches.end()) {
        touches.push_back(
            {a, b, a->isTrigger || b->isTrigger, velocityOf(first), velocityOf(second), TakeSparePoints()});
        // The vector may have moved its storage, so the iterator is taken anew.
        touch = touches.end() - 1;
      }
      // Halfway between the two surfaces, which lie apart by the gap or the overlap. The normal
      // stored with it points from b towards a.
      const Vector3 at = (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) / 2.0f;
      touch->points.push_back({at, FromBullet(point.m_normalWorldOnB)});
    }
  }
}

}  // namespace kiln::physics
