/*
 * Describes contact points, collision records and phases to the class system. One template serves
 * the 2D and 3D records, whose object and body are looked up from the collider at each read.
 */
#include "kiln/physics/contact_listener.h"

namespace kiln {
namespace {

template <class ColliderType>
void DescribeCollision(Class<CollisionWith<ColliderType>>& c) {
  using Record = CollisionWith<ColliderType>;
  c.Field("collider", &Record::collider)
      .Field("relativeVelocity", &Record::relativeVelocity)
      .Field("contacts", &Record::contacts)
      .Property("sceneObject",
                [](const Record& record) -> Ref<SceneObject> {
                  // The collider may be destroyed while its record is still held, so the reference
                  // is tested first.
                  return record.collider ? &record.collider->Object() : nullptr;
                })
      .Property("body", [](const Record& record) { return record.collider ? record.collider->Body() : nullptr; });
}

}  // namespace

void ContactPoint::Describe(Class<ContactPoint>& c) {
  c.Field("point", &ContactPoint::point).Field("normal", &ContactPoint::normal);
}

KILN_CLASS(ContactPoint);
KILN_CLASS_WITH(Collision, DescribeCollision<Collider>);
KILN_CLASS_WITH(Collision2D, DescribeCollision<Collider2D>);
KILN_ENUM(ContactPhase, kEnter, kStay, kExit);

}  // namespace kiln
