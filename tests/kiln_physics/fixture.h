#pragma once

#include "kiln/physics/2d/physics_2d.h"
#include "kiln/physics/3d/physics.h"
#include "kiln/physics/3d/spring_joint.h"
#include "support/engine_test.h"

namespace test {

/// An engine whose fixed steps can be counted one by one.
class PhysicsTest : public EngineTest {
 protected:
  static constexpr float kStep = kiln::Time::kFixedDelta;
  static constexpr float kGravity = 9.81f;

  /// Runs frames of one fixed step each.
  void FixedSteps(int count) {
    while (count-- > 0) engine->Step(kStep);
  }

  kiln::Ref<kiln::SceneObject> Place(const std::string& name, const kiln::Vector3& position) {
    const kiln::Ref<kiln::SceneObject> object = kiln::SceneObject::Create(name);
    object->GetTransform().SetPosition(position);
    return object;
  }

  /// A ball of radius 0.5 with a body.
  kiln::Ref<kiln::PhysicsBody> Ball(const kiln::Vector3& position, const std::string& name = "Ball") {
    const kiln::Ref<kiln::SceneObject> object = Place(name, position);
    object->AddComponent<kiln::SphereCollider>();
    return object->AddComponent<kiln::PhysicsBody>();
  }

  /// A fixed box whose top is at y = 0.
  kiln::Ref<kiln::BoxCollider> Ground(const std::string& name = "Ground") {
    const kiln::Ref<kiln::SceneObject> object = Place(name, {0, -0.5f, 0});
    return object->AddComponent<kiln::BoxCollider>([](kiln::BoxCollider& box) { box.SetSize({20, 1, 20}); });
  }
};

}  // namespace test
