/*
 * Mirrors bodies and colliders into a Box2D world, lets it solve one step, and copies the outcome
 * back. Advance fixes the order: bodies and loose colliders are synced, pushes and velocities go
 * in, the world steps, results return to the bodies and transforms, and touches are gathered. A
 * native body is made again when its parts, mass or kind no longer match. Native objects hold
 * plain pointers to their collider or body, so Forget has to remove them before that object is
 * gone.
 */
#include "kiln/physics/2d/world_2d.h"

namespace kiln::physics {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

Vector2 FromBox2D(const b2Vec2& v) { return {v.x, v.y}; }

// The result lies between -pi and pi, so the difference of two such angles may need wrapping, as
// in Drive.
float AngleOf(const Quaternion& rotation) {
  const Vector3 x = rotation * kRightVector;
  return std::atan2(x.y, x.x);
}

ColliderBase* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<ColliderBase*>(fixture->GetUserData().pointer); }

// A collider without a material shares one default.
const PhysicsMaterial& MaterialOf(const ColliderBase* collider) {
  static const PhysicsMaterial kDefault;  // immutable
  return collider && collider->material ? *collider->material : kDefault;
}

}  // namespace

World2D::World2D() {
  // From here on, Box2D calls ShouldCollide and PreSolve during Step.
  world_.SetContactFilter(this);
  world_.SetContactListener(this);
}

World2D::~World2D() = default;

// The turn is that of the matrix's x axis as seen in the plane: (0, 2) means 90 degrees, whatever
// its length. The fallback asks what turn takes (0, 1) to the y axis, so a y axis of (-1, 0) means
// 90 degrees too.
Pose World2D::PoseOf(const Transform& transform) const {
  const Matrix4& matrix = transform.LocalToWorld();
  Vector2 x(matrix[0]);
  // An object squashed to nothing along x still has a y axis to turn by.
  const float angle = glm::length(x) > kNegligibleLength ? std::atan2(x.y, x.x) : std::atan2(-matrix[1].x, matrix[1].y);
  return {transform.Position(), glm::angleAxis(angle, kForwardVector)};
}

b2Transform World2D::Placement(const Pose& pose) {
  return b2Transform(b2Vec2(pose.position.x, pose.position.y), b2Rot(AngleOf(pose.rotation)));
}

Vector3 World2D::CenterOfMassOf(const BodyBase& body) {
  const auto found = bodyStates_.find(const_cast<BodyBase*>(&body));
  // A kinematic body has no mass in Box2D, and one that has not been synced yet has no native body
  // to ask.
  if (found == bodyStates_.end() || body.isKinematic) return Simulation::CenterOfMassOf(body);
  const Pose pose = PoseOf(body.GetTransform());
  const b2Vec2 center = b2Mul(Placement(pose), found->second.body->GetLocalCenter());
  return {center.x, center.y, pose.position.z};
}

World2D::BodyState* World2D::StateOf(BodyBase* body) {
  const auto found = bodyStates_.find(body);
  return found == bodyStates_.end() ? nullptr : &found->second;
}

void World2D::Forget(BodyBase& body) {
  if (const auto found = bodyStates_.find(&body); found != bodyStates_.end()) {
    world_.DestroyBody(found->second.body);
    bodyStates_.erase(found);
  }
}

void World2D::Forget(ColliderBase& collider) {
  // A collider without a body of its own is held by a separate static one, which goes together
  // with its fixture.
  if (const auto found = colliderStates_.find(&collider); found != colliderStates_.end()) {
    world_.DestroyBody(found->second.body);
    colliderStates_.erase(found);
  }
  // A body's fixtures of it go now, since Box2D may look at them before the body is made again.
  for (auto& [body, state] : bodyStates_) {
    if (std::ranges::none_of(state.parts, [&](const Part& part) { return part.collider == &collider; })) continue;
    for (b2Fixture* fixture = state.body->GetFixtureList(); fixture;) {
      // Read before the fixture is destroyed, as its memory goes with it.
      b2Fixture* next = fixture->GetNext();
      if (ColliderOf(fixture) == &collider) state.body->DestroyFixture(fixture);
      fixture = next;
    }
    std::erase_if(state.parts, [&](const Part& part) { return part.collider == &collider; });
  }
}

bool World2D::ShouldCollide(b2Fixture* first, b2Fixture* second) {
  return !ColliderOf(first)->Ignores(*ColliderOf(second));
}

void World2D::PreSolve(b2Contact* contact, const b2Manifold*) {
  const ColliderBase* a = ColliderOf(contact->GetFixtureA());
  const ColliderBase* b = ColliderOf(contact->GetFixtureB());
  // Box2D does not ask ShouldCollide again at each step for a contact that exists already, so a
  // pair ignored since then is caught here. Disabling lasts for one step, so it is done each time.
  if (a->Ignores(*b)) return contact->SetEnabled(false);
  // Set afresh each step, since a contact keeps its friction while the sliding may start or stop.
  contact->SetFriction(MaterialOf(a).FrictionWith(MaterialOf(b), IsSliding(*contact)));
  contact->SetRestitution(MaterialOf(a).BouncinessWith(MaterialOf(b)));
}

bool World2D::IsSliding(b2Contact& contact) {
  const auto velocityAt = [](b2Body& native, const b2Vec2& point) {
    auto* body = reinterpret_cast<BodyBase*>(native.GetUserData().pointer);
    // The static bodies of loose colliders carry no pointer, and stand still.
    if (!body) return b2Vec2_zero;
    const b2Vec2 arm = point - native.GetWorldCenter();
    // Speed at a point is the body's own plus what the spin adds there: a spin of 2 with an arm of
    // (3, 0) adds (0, 6).
    const Vector3 velocity = Velocity(*body) + glm::cross(Spin(*body), Vector3(arm.x, arm.y, 0));
    return b2Vec2(velocity.x, velocity.y);
  };
  b2WorldManifold manifold;
  contact.GetWorldManifold(&manifold);
  b2Body& a = *contact.GetFixtureA()->GetBody();
  b2Body& b = *contact.GetFixtureB()->GetBody();
  for (int i = 0; i < contact.GetManifold()->pointCount; ++i) {
    const b2Vec2 relative = velocityAt(a, manifold.points[i]) - velocityAt(b, manifold.points[i]);
    // The cross product with the unit normal leaves only the speed along the surface: (3, -5)
    // against a normal of (0, 1) gives 3, however hard the impact.
    if (std::abs(b2Cross(relative, manifold.normal)) > PhysicsMaterial::kSlidingSpeed) return true;
  }
  return false;
}

void World2D::Advance(std::vector<Touch>& touches) {
  LiveColliders();
  const Members& members = MembersOfBodies();
  for (BodyBase* body : bodies_) {
    const auto found = members.find(body);
    // A body with no colliders is synced with an empty list, so that it still moves and falls.
    SyncBody(static_cast<PhysicsBody2D&>(*body),
             found == members.end() ? std::span<ColliderBase* const>() : found->second);
  }
  for (ColliderBase* collider : colliders_) SyncCollider(*collider);
  for (BodyBase* body : bodies_) {
    if (BodyState* state = StateOf(body)) Drive(static_cast<PhysicsBody2D&>(*body), *state);
  }
  // Taken after the pushes and before the solver changes it, so that touches can report the speed
  // of the approach.
  for (auto& [body, state] : bodyStates_) state.velocityBefore = {FromBox2D(state.body->GetLinearVelocity()), 0};

  world_.SetGravity(b2Vec2(gravity.x, gravity.y));
  world_.Step(kStep, kVelocityIterations, kPositionIterations);

  for (BodyBase* body : bodies_) {
    if (BodyState* state = StateOf(body)) WriteBack(static_cast<PhysicsBody2D&>(*body), *state);
  }
  CollectTouches(touches);
}

void World2D::SyncBody(PhysicsBody2D& body, std::span<ColliderBase* const> members) {
  // A new body gets an empty state here, whose null native body leads to Rebuild below.
  BodyState& state = bodyStates_[&body];
  const Pose pose = PoseOf(body.GetTransform());
  // Parts are placed relative to the body, so moving it as a whole changes none of them.
  const Pose toBody = pose.Inverse();
  std::vector<Part> parts;
  for (ColliderBase* collider : members) {
    auto shape = std::static_pointer_cast<const Shape2D>(ShapeOf(*collider));
    if (!shape) continue;
    parts.push_back({collider, std::move(shape), toBody * PoseOf(collider->GetTransform()), collider->isTrigger});
  }

  // Rebuilding loses the native contacts, so it is kept for real changes. The relative poses are
  // worked out anew each step and differ by rounding, hence the tolerances.
  const bool isSame = state.body && state.isKinematic == body.isKinematic && state.mass == body.Mass() &&
                      std::ranges::equal(parts, state.parts, [](const Part& x, const Part& y) {
                        return x.collider == y.collider && x.shape == y.shape && x.isTrigger == y.isTrigger &&
                               IsNear(Vector2(x.pose.position), Vector2(y.pose.position)) &&
                               std::abs(AngleOf(x.pose.rotation) - AngleOf(y.pose.rotation)) < 1e-5f;
                      });
  if (!isSame) return Rebuild(body, state, std::move(parts));

  // Another version means that something other than WriteBack moved the transform, so the native
  // body follows. A kinematic one is left behind on purpose: Drive turns the distance into a
  // velocity.
  if (body.GetTransform().Version() != state.transformVersion && !body.isKinematic) {
    state.body->SetTransform(b2Vec2(pose.position.x, pose.position.y), AngleOf(pose.rotation));
  }
  state.transformVersion = body.GetTransform().Version();
  state.angle = state.body->GetAngle();
}

void World2D::AddFixtures(b2Body& body, const Part& part) {
  // A Box2D fixture has no placement of its own, so the part's pose is worked into its geometry.
  // CreateFixture copies the shape, which lets `moved` be a local.
  const b2Transform placement = Placement(part.pose);
  const PhysicsMaterial& material = MaterialOf(part.collider);
  for (const Shape2D::Piece& piece : part.shape->Pieces()) {
    const Shape2D::Piece moved = piece.Moved(placement);
    b2FixtureDef fixture;
    fixture.shape = &moved.Get();
    // With a density of 1, a solid part's mass is its area, which Rebuild then scales to the
    // body's. Triggers weigh nothing.
    fixture.density = part.isTrigger ? 0 : 1;
    fixture.friction = material.dynamicFriction;
    fixture.restitution = material.bounciness;
    fixture.isSensor = part.isTrigger;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(part.collider);
    body.CreateFixture(&fixture);
  }
}

void World2D::Rebuild(PhysicsBody2D& body, BodyState& state, std::vector<Part> parts) {
  Vector2 velocity(Velocity(body));
  // This takes the old fixtures and contacts along. The velocity survives because it is read from
  // the body, not from the native one.
  if (state.body) world_.DestroyBody(state.body);
  const Pose pose = PoseOf(body.GetTransform());
  b2BodyDef definition;
  definition.type = body.isKinematic ? b2_kinematicBody : b2_dynamicBody;
  definition.position.Set(pose.position.x, pose.position.y);
  definition.angle = AngleOf(pose.rotation);
  definition.linearVelocity.Set(velocity.x, velocity.y);
  definition.angularVelocity = Spin(body).z;
  definition.userData.pointer = reinterpret_cast<uintptr_t>(&body);
  state.body = world_.CreateBody(&definition);
  state.parts = std::move(parts);
  for (const Part& part : state.parts) AddFixtures(*state.body, part);

  if (!body.isKinematic) {
    b2MassData mass;
    state.body->GetMassData(&mass);
    const bool isSolid = std::ranges::any_of(state.parts, [](const Part& part) { return !part.isTrigger; });
    if (isSolid && mass.mass > 0) {
      // Scales the inertia with the mass and so keeps how it is spread: an area of 4 on a body of
      // mass 10 multiplies it by 2.5.
      mass.I *= body.Mass() / mass.mass;
    } else {
      mass.center.SetZero();
      // With nothing solid to measure, it turns like a square of side 1, whose inertia is mass /
      // 6.
      mass.I = body.Mass() / 6;
    }
    mass.mass = body.Mass();
    state.body->SetMassData(&mass);
  }
  state.isKinematic = body.isKinematic;
  state.mass = body.Mass();
  state.transformVersion = body.GetTransform().Version();
  state.angle = state.body->GetAngle();
}

void World2D::SyncCollider(ColliderBase& collider) {
  auto shape = std::static_pointer_cast<const Shape2D>(ShapeOf(collider));
  const auto found = colliderStates_.find(&collider);
  // A collider that belongs to a body has its fixtures there, so its separate static body must go
  // or it would be in the world twice.
  if (BodyOf(collider) || !shape) {
    if (found != colliderStates_.end()) {
      world_.DestroyBody(found->second.body);
      colliderStates_.erase(found);
    }
    return;
  }
  ColliderState& state = colliderStates_[&collider];
  const b2Transform placement = Placement(PoseOf(collider.GetTransform()));
  if (!state.body || state.shape != shape || state.isTrigger != collider.isTrigger) {
    if (state.body) world_.DestroyBody(state.body);
    // The default definition is a static body with no user data, by which IsSliding and
    // CollectTouches know that it does not move.
    b2BodyDef definition;
    state.body = world_.CreateBody(&definition);
    state.shape = shape;
    state.isTrigger = collider.isTrigger;
    AddFixtures(*state.body, {&collider, shape, {}, collider.isTrigger});
  }
  // Exact comparison works here, as a static body keeps the very values it was last given. One
  // that has not moved is left alone.
  if (!(state.body->GetTransform().p == placement.p) || state.body->GetAngle() != placement.q.GetAngle()) {
    state.body->SetTransform(placement.p, placement.q.GetAngle());
  }
}

void World2D::Drive(PhysicsBody2D& body, BodyState& state) {
  b2Body& native = *state.body;
  // Taken even for a kinematic body, which then makes no use of them.
  const Pushes pushes = TakePushes(body);
  if (body.isKinematic) {
    // It arrives where its transform is by the end of the step, pushing whatever is in the way.
    const Pose pose = PoseOf(body.GetTransform());
    const b2Vec2 to(pose.position.x, pose.position.y);
    // Wraps to the shorter way round: from 170 to -170 degrees is a turn of 20, not of -340.
    const float turn = std::remainder(AngleOf(pose.rotation) - native.GetAngle(), 2 * kPi);
    const b2Vec2 way = to - native.GetPosition();
    if (way.Length() > b2_maxTranslation / 2) {
      // Box2D would not go so far in a step.
      native.SetTransform(to, AngleOf(pose.rotation));
      native.SetLinearVelocity(b2Vec2_zero);
      native.SetAngularVelocity(0);
    } else {
      // The speed that covers the whole way in one step: with a step of 0.02, a way of 0.1 becomes
      // 5.
      native.SetLinearVelocity(1 / kStep * way);
      native.SetAngularVelocity(turn / kStep);
    }
    return;
  }
  // Gravity scale and damping are passed on at each step, so changing them calls for no rebuild.
  native.SetGravityScale(body.useGravity ? 1 : 0);
  native.SetLinearDamping(body.Drag());
  native.SetAngularDamping(body.AngularDrag());
  native.SetFixedRotation(body.FreezesRotation());
  // An impulse is divided by the mass and a velocity change is not: an impulse of 10 on a mass of
  // 5 adds 2.
  const Vector2 velocity = Vector2(Velocity(body) + pushes.impulse / body.Mass() + pushes.velocityChange);
  native.SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
  float spin = Spin(body).z + pushes.spinChange.z;
  // The inertia is 0 when rotation is fixed, and dividing by it would make the spin infinite or
  // NaN.
  if (native.GetInertia() > 0) spin += pushes.angularImpulse.z / native.GetInertia();
  native.SetAngularVelocity(body.FreezesRotation() ? 0 : spin);
}

void World2D::WriteBack(PhysicsBody2D& body, BodyState& state) {
  const b2Body& native = *state.body;
  const Vector2 velocity = FromBox2D(native.GetLinearVelocity());
  Velocity(body) = {velocity, 0};
  Spin(body) = {0, 0, native.GetAngularVelocity()};
  // A kinematic body's transform leads the simulation, so only its velocities are written back.
  if (body.isKinematic) return;
  Transform& transform = body.GetTransform();
  const Vector2 position = FromBox2D(native.GetPosition());
  if (!IsFinite(position) || !std::isfinite(native.GetAngle()) || !IsFinite(velocity) ||
      !std::isfinite(native.GetAngularVelocity())) {
    LogError("The body on \"{}\" went out of the world, and stays where it was", body.Object().Name());
    // Still, and put back where its transform is by the next step.
    Velocity(body) = Spin(body) = {};
    state.transformVersion = 0;
    return;
  }
  transform.SetPosition({position, transform.Position().z});
  // Only the turn made since the last sync is added, which keeps any tilt about x or y. Native
  // angles do not wrap, so going from 3.1 to 3.2 is a turn of 0.1 even past pi.
  if (const float turn = native.GetAngle() - state.angle; turn != 0) {
    transform.SetRotation(glm::normalize(glm::angleAxis(turn, kForwardVector) * transform.Rotation()));
  }
  // Noted after the writes above, or the next SyncBody would take them for a move from outside.
  state.transformVersion = transform.Version();
  state.angle = native.GetAngle();
}

void World2D::CollectTouches(std::vector<Touch>& touches) {
  const auto velocityOf = [&](b2Fixture* fixture) {
    auto* body = reinterpret_cast<BodyBase*>(fixture->GetBody()->GetUserData().pointer);
    BodyState* state = body ? StateOf(body) : nullptr;
    return state ? state->velocityBefore : Vector3();
  };
  for (b2Contact* contact = world_.GetContactList(); contact; contact = contact->GetNext()) {
    // Box2D lists a contact as soon as two bounding boxes overlap, before the shapes meet.
    // Contacts are between pieces, so one pair of colliders can yield several touches.
    if (!contact->IsTouching()) continue;
    ColliderBase* a = ColliderOf(contact->GetFixtureA());
    ColliderBase* b = ColliderOf(contact->GetFixtureB());
    if (a == b || a->Ignores(*b)) continue;
    Touch touch{a,
                b,
                a->isTrigger || b->isTrigger,
                velocityOf(contact->GetFixtureA()),
                velocityOf(contact->GetFixtureB()),
                TakeSparePoints()};
    // Box2D works out no contact points for sensors, so a trigger's touch has none.
    if (!touch.isTrigger) {
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      for (int i = 0; i < contact->GetManifold()->pointCount; ++i) {
        // Box2D's normal points from A to B; turned round, it points towards `a`. The depth, which
        // Box2D does not know, is that of `a`.
        touch.points.push_back(
            {{FromBox2D(manifold.points[i]), a->GetTransform().Position().z}, {-FromBox2D(manifold.normal), 0}});
      }
    }
    touches.push_back(std::move(touch));
  }
}

}  // namespace kiln::physics
