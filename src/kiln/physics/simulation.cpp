/*
 * Runs the fixed step of one physics world and keeps what the 2D and 3D worlds share: the lists of
 * enabled components, each collider's body and shape, and the contacts that last between steps. A
 * step has the subclass advance and list its touches, compares these with the stored contacts to
 * find what entered, stayed or ended, and only then calls listeners. Shapes and body membership
 * are refreshed on demand, so code that reads them must refresh them first. Point lists and map
 * nodes are recycled to spare allocations.
 */
#include "kiln/physics/simulation.h"

#include <algorithm>

#include "kiln/object/engine.h"

namespace kiln::physics {
namespace {

/// Past this a shape is taken for a mistake.
constexpr float kLargestSize = 1e6f;

/// Ended contacts kept for new ones, beyond as many as go on.
constexpr size_t kSpareContacts = 64;

/// Room that each contact's points are given from the start: as many as Bullet keeps for a pair of shapes.
constexpr size_t kPointsPerTouch = 4;

bool IsNear(const glm::mat3& a, const glm::mat3& b) {
  for (int column = 0; column < 3; ++column) {
    if (!kiln::IsNear(a[column], b[column])) return false;
  }
  return true;
}

/// The listeners that a contact of `collider` concerns, in the order in which they hear of it.
std::vector<Ref<Component>> ListenersOf(ColliderBase& collider, const Ref<BodyBase>& body) {
  std::vector<Ref<Component>> listeners;
  auto gather = [&](const SceneObject& object) {
    for (Component* component : object.ComponentSpan()) {
      if (dynamic_cast<ContactListener*>(component)) listeners.emplace_back(component);
    }
  };
  gather(collider.Object());
  // A body on the collider's own object would list the same components a second time.
  if (body && &body->Object() != &collider.Object()) gather(body->Object());
  return listeners;
}

// Tells the listeners on one side of a contact. A touch is stored from the side of a, so for b the
// relative velocity and the normals are reversed. A trigger touch leaves the record empty, as
// OnTrigger takes only the other collider.
template <class ColliderType>
void TellSide(ContactPhase phase, const Touch& touch, ColliderBase& self, const Ref<BodyBase>& body,
              ColliderBase& other, bool isSelfA) {
  auto* another = dynamic_cast<ColliderType*>(&other);
  if (!another) return;
  const std::vector<Ref<Component>> listeners = ListenersOf(self, body);
  if (listeners.empty()) return;  // nobody hears of it, and its points need no copy
  CollisionWith<ColliderType> collision;
  if (!touch.isTrigger) {
    collision.collider = another;
    // With a moving at 3 and b at 1 along x, the listeners of a get -2 and those of b get 2.
    collision.relativeVelocity =
        isSelfA ? touch.velocityOfB - touch.velocityOfA : touch.velocityOfA - touch.velocityOfB;
    if (phase != ContactPhase::kExit) {
      collision.contacts = touch.points;
      if (!isSelfA) {
        for (ContactPoint& point : collision.contacts) point.normal = -point.normal;
      }
    }
  }
  // Taken before the first call, since a plain reference cannot show that its collider has been
  // destroyed.
  const Ref<ColliderBase> selfRef = self;
  const Ref<ColliderBase> otherRef = other;
  for (const Ref<Component>& ref : listeners) {
    // An earlier listener may have destroyed either collider, or this listener.
    if (!selfRef || !otherRef) return;
    Component* component = ref.Get();
    if (!component || !component->IsActiveAndEnabled()) continue;
    auto* listener = dynamic_cast<ContactListener*>(component);
    Guarded([&] {
      if (touch.isTrigger) {
        listener->OnTrigger(phase, *another);
      } else {
        listener->OnCollision(phase, collision);
      }
    });
  }
}

}  // namespace

Simulation::Simulation() {
  AddFrameStep(Phase::kPhysics, [this] { RunStep(); });
}

void Simulation::Join(BodyBase& body) {
  bodies_.push_back(&body);
  isMembershipStale_ = true;
}

void Simulation::Leave(BodyBase& body) {
  std::erase(bodies_, &body);
  Forget(body);
  // The body's colliders go on naming it until the next refresh finds them another one or none.
  isMembershipStale_ = true;
}

void Simulation::Join(ColliderBase& collider) {
  colliders_.push_back(&collider);
  isMembershipStale_ = true;
}

void Simulation::Leave(ColliderBase& collider) {
  std::erase(colliders_, &collider);
  Forget(collider);
  // Only this collider's link ends, so the others need no new search for their bodies.
  collider.body_ = nullptr;
}

void Simulation::Join(SpringJoint& joint) { joints_.push_back(&joint); }

void Simulation::Leave(SpringJoint& joint) { std::erase(joints_, &joint); }

// The span views the list itself, so a collider that joins or leaves can invalidate it.
std::span<ColliderBase* const> Simulation::LiveColliders() {
  RefreshMembership();
  for (ColliderBase* collider : colliders_) RefreshShape(*collider);
  return colliders_;
}

// The volume of each world box stands for its weight: a volume of 1 at x = 0 and one of 3 at x = 4
// put the centre at x = 3.
Vector3 Simulation::CenterOfMassOf(const BodyBase& body) {
  Vector3 sum;
  float weight = 0;
  for (ColliderBase* collider : LiveColliders()) {
    if (collider->body_.Get() != &body || collider->isTrigger || !collider->shape_) continue;
    const Bounds bounds = collider->WorldBounds();
    constexpr float kThinnest = 1e-3f;
    // A flat box would have no volume and would drop out of the average, so each side counts as at
    // least kThinnest.
    const Vector3 size = glm::max(bounds.size, Vector3(kThinnest));
    const float volume = size.x * size.y * size.z;
    sum += bounds.center * volume;
    weight += volume;
  }
  return weight > 0 ? sum / weight : body.GetTransform().Position();
}

bool Simulation::RefreshShape(ColliderBase& collider) {
  const Transform& transform = collider.GetTransform();
  if (collider.isShapeStale_ || transform.Version() != collider.transformVersion_) {
    collider.transformVersion_ = transform.Version();
    const glm::mat3 turn = glm::mat3_cast(glm::conjugate(PoseOf(transform).rotation));
    // Undoing the rotation leaves scale and shear. Where PoseOf gives the object's full rotation,
    // moving or turning it alone therefore keeps the shape, while scaling it by 2 has the shape
    // made again.
    const glm::mat3 stretch = turn * glm::mat3(transform.LocalToWorld());
    if (!IsNear(stretch, collider.stretch_)) collider.isShapeStale_ = true;
    collider.stretch_ = stretch;
  }
  if (const uint64_t source = collider.SourceVersion(); source != collider.sourceVersion_) {
    collider.sourceVersion_ = source;
    collider.isShapeStale_ = true;
  }
  if (!collider.isShapeStale_) return false;

  // Cleared before the attempt, so a shape that fails is logged once and not tried again until
  // something changes. The collider has no shape in the meantime.
  collider.isShapeStale_ = false;
  collider.shape_ = nullptr;
  try {
    std::shared_ptr<Shape> shape = collider.MakeShape(collider.stretch_);
    if (shape && (!IsFinite(shape->bounds.size) || !IsFinite(shape->bounds.center))) {
      throw Error("its measures are not all numbers");
    }
    if (shape && glm::any(glm::greaterThan(glm::abs(shape->bounds.Max()), Vector3(kLargestSize)))) {
      throw Error("it is absurdly large");
    }
    collider.shape_ = std::move(shape);
  } catch (const std::exception& failure) {
    LogError("The {} on \"{}\" touches nothing, as {}", collider.GetClass().name, collider.Object().Name(),
             failure.what());
  }
  // True after a failure too, as the former shape is gone either way.
  return true;
}

bool Simulation::RefreshMembership() {
  // The search climbs from every collider through its ancestors, so it is skipped while the flag
  // is down and the tree version stands still.
  if (!isMembershipStale_ && treeVersion_ == TreeVersion()) return false;
  isMembershipStale_ = false;
  treeVersion_ = TreeVersion();
  bool hasChanged = false;
  for (ColliderBase* collider : colliders_) {
    Ref<BodyBase> body = collider->FindBody();
    if (body.Id() == collider->body_.Id()) continue;
    collider->body_ = body;
    hasChanged = true;
  }
  return hasChanged;
}

// Goes by the stored body of each collider, so membership has to be refreshed beforehand. The next
// call refills the same map. With 10 colliders, it is emptied entirely once it holds more than 28
// bodies.
const Simulation::Members& Simulation::MembersOfBodies() {
  // Bodies that have gone are forgotten once they are most of what is kept.
  if (members_.size() > 2 * colliders_.size() + 8) members_.clear();
  // The lists are emptied but keep their room, so a body without colliders may be present with an
  // empty list.
  for (auto& [body, members] : members_) members.clear();
  for (ColliderBase* collider : colliders_) {
    if (const BodyBase* body = collider->body_.Get()) members_[body].push_back(collider);
  }
  return members_;
}

bool Simulation::HasNumbers(SpringJoint& joint) {
  const bool hasNumbers = IsFinite(joint.anchor) && IsFinite(joint.connectedAnchor) && std::isfinite(joint.spring) &&
                          std::isfinite(joint.damper) && std::isfinite(joint.minDistance) &&
                          std::isfinite(joint.maxDistance);
  // The exchange is reached only for bad settings, and lets just the first such call log.
  if (!hasNumbers && !std::exchange(joint.hasReportedNumbers_, true)) {
    LogError("The spring joint on \"{}\" does nothing, as not all its settings are numbers", joint.Object().Name());
  }
  return hasNumbers;
}

// Reading also resets the sums, so a push acts in one step only.
Simulation::Pushes Simulation::TakePushes(BodyBase& body) {
  return {std::exchange(body.impulse_, {}), std::exchange(body.angularImpulse_, {}),
          std::exchange(body.velocityChange_, {}), std::exchange(body.spinChange_, {})};
}

void Simulation::RunStep() {
  touches_.clear();
  Advance(touches_);
  // Raised before reporting, so that a contact stamped with an earlier count is known to have
  // ended.
  ++stepCount_;
  Report(touches_);
  for (Touch& touch : touches_) {
    touch.points.clear();
    // Report has copied the points into its contacts, so the emptied lists can go back with their
    // room for later touches.
    sparePoints_.push_back(std::move(touch.points));
  }
  touches_.clear();
}

std::vector<ContactPoint> Simulation::TakeSparePoints() {
  if (sparePoints_.empty()) {
    std::vector<ContactPoint> points;
    points.reserve(kPointsPerTouch);
    return points;
  }
  std::vector<ContactPoint> points = std::move(sparePoints_.back());
  sparePoints_.pop_back();
  return points;
}

void Simulation::Report(std::vector<Touch>& touches) {
  news_.clear();
  for (size_t i = 0; i < touches.size(); ++i) {
    const Touch& touch = touches[i];
    // The pair is known by its two in either order; its two are told in the order that the world found them.
    const Pair pair = touch.a < touch.b ? Pair{touch.a, touch.b} : Pair{touch.b, touch.a};
    auto contact = contacts_.find(pair);
    const bool isNew = contact == contacts_.end();
    if (isNew && !spareContacts_.empty()) {
      Contacts::node_type node = std::move(spareContacts_.back());
      spareContacts_.pop_back();
      // A key may be changed only while its node is out of the map; insert then files it under the
      // new pair.
      node.key() = pair;
      contact = contacts_.insert(std::move(node)).position;
    } else if (isNew) {
      contact = contacts_.try_emplace(pair).first;
      contact->second.touch.points.reserve(kPointsPerTouch);
    } else if (contact->second.step == stepCount_) {
      continue;  // one pair, reported twice
    }
    contact->second.touch = touch;  // into the room it has already
    contact->second.step = stepCount_;
    news_.emplace_back(isNew ? ContactPhase::kEnter : ContactPhase::kStay, i);
  }

  ended_.clear();
  for (auto at = contacts_.begin(); at != contacts_.end();) {
    // Extracting a node invalidates the iterator to it, so the next one is taken first.
    const auto next = std::next(at);
    if (at->second.step != stepCount_) ended_.push_back(contacts_.extract(at));
    at = next;
  }
  // An unordered map promises no order, so ended contacts are sorted by id to make the order of
  // exits repeatable.
  std::ranges::sort(ended_, [](const Contacts::node_type& x, const Contacts::node_type& y) {
    return std::pair{x.key().a.Id(), x.key().b.Id()} < std::pair{y.key().a.Id(), y.key().b.Id()};
  });

  for (const Contacts::node_type& node : ended_) {
    // These contacts have left the map already, so a listener that changes things here does not
    // disturb them. A pair that has lost a collider ends unreported.
    if (node.key().a && node.key().b) Tell(ContactPhase::kExit, node.mapped().touch);
  }
  // Room for more ended contacts than that is given back.
  for (Contacts::node_type& node : ended_) {
    // With 100 contacts going on, up to 164 ended ones are kept.
    if (spareContacts_.size() < contacts_.size() + kSpareContacts) spareContacts_.push_back(std::move(node));
  }
  ended_.clear();
  // A listener may add or end contacts; what it changes waits for the next step.
  for (const auto& [phase, index] : news_) Tell(phase, touches[index]);
}

void Simulation::Tell(ContactPhase phase, const Touch& touch) {
  for (const bool isSelfA : {true, false}) {
    // Looked up again for each side, because listeners on the first may destroy either collider.
    ColliderBase* self = (isSelfA ? touch.a : touch.b).Get();
    ColliderBase* other = (isSelfA ? touch.b : touch.a).Get();
    if (!self || !other) return;
    if (dynamic_cast<Collider*>(self)) {
      TellSide<Collider>(phase, touch, *self, self->body_, *other, isSelfA);
    } else {
      TellSide<Collider2D>(phase, touch, *self, self->body_, *other, isSelfA);
    }
  }
}

}  // namespace kiln::physics
