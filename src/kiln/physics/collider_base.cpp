/*
 * Ties a collider to the simulation of its own world: enabling joins it, disabling takes it out.
 * The simulation builds the shape and stores the owning body, while the search for that body is
 * made here. An ignored pair is recorded on both colliders, so either one can be asked.
 */
#include "kiln/physics/collider_base.h"

#include "kiln/physics/simulation.h"

namespace kiln {

Bounds ColliderBase::WorldBounds() {
  if (!IsActiveAndEnabled()) return {GetTransform().Position(), {}};
  physics::Simulation& simulation = GetSimulation();
  // Brings stale shapes up to date first, so the box reflects changes made since the last step.
  // The shape may still be null, when there was nothing to make it of or making it failed.
  simulation.LiveColliders();
  if (!shape_) return {GetTransform().Position(), {}};
  const physics::Pose pose = simulation.PoseOf(GetTransform());
  // The scale is already in the shape, through its stretch, so only position and rotation are
  // applied.
  return shape_->bounds.Transformed(Compose(pose.position, pose.rotation, Vector3(1)));
}

void ColliderBase::IgnoreCollision(ColliderBase& other, bool ignore) {
  if (&other == this) return;
  for (auto [self, another] : {std::pair{this, &other}, std::pair{&other, this}}) {
    // Erasing first also drops dead references and keeps a repeated call from adding a second
    // entry.
    std::erase_if(self->ignored_, [another = another](const Ref<ColliderBase>& ref) { return !ref || ref == another; });
    if (ignore) self->ignored_.emplace_back(another);
  }
}

bool ColliderBase::Ignores(const ColliderBase& other) const {
  return std::ranges::any_of(ignored_, [&](const Ref<ColliderBase>& ref) { return ref.Get() == &other; });
}

Ref<BodyBase> ColliderBase::FindBody() const {
  const physics::Simulation& simulation = GetSimulation();
  for (const Transform* at = &GetTransform(); at; at = at->Parent().Get()) {
    for (Component* component : at->Object().ComponentSpan()) {
      // A disabled body, or one of another world, is passed over, so one higher up can still claim
      // the collider.
      auto* body = dynamic_cast<BodyBase*>(component);
      if (body && body->IsActiveAndEnabled() && simulation.Owns(*body)) return body;
    }
  }
  return nullptr;
}

void ColliderBase::OnEnable() { GetSimulation().Join(*this); }

void ColliderBase::OnDisable() { GetSimulation().Leave(*this); }

void ColliderBase::Describe(Class<ColliderBase>& c) {
  c.Field("isTrigger", &ColliderBase::isTrigger, kSaved | kScript)
      .Field("material", &ColliderBase::material, kSaved | kScript)
      .Property("bounds", &ColliderBase::WorldBounds)
      .Method("IgnoreCollision", &ColliderBase::IgnoreCollision)
      .Names({"other", "ignore"})
      .Defaults(true)
      .Method("Ignores", &ColliderBase::Ignores)
      .Names({"other"});
}

KILN_CLASS(ColliderBase);

}  // namespace kiln
