/*
 * Runs the life of a manager: the first instance created claims its type's registration and
 * starts, and a later one destroys itself. Teardown sets the flag that stops Instance() from
 * creating another.
 */
#include "core/component_singleton.h"

namespace plumwick {

using namespace kiln;

constexpr char kBootName[] = "Boot";

void SingletonBase::OnCreate() {
  Registration& registration = GetRegistration();
  // Claimed before Init, so that code Init calls can use Instance() without making a second
  // manager.
  if (!registration.mInstance) registration.mInstance = this;

  const Ref<Transform> parent = GetTransform().Parent();
  if (!IsRegistered()) {
    LogWarning("Destroy unused instances of {}   Boot has/have {} child(ren)", GetClass().name,
               parent ? parent->ChildCount() : 0);
    Object().Destroy();
    return;
  }
  if (parent) parent->Object().KeepAcrossScenes();
  Init();
}

void SingletonBase::OnTeardown() { GetRegistration().applicationIsQuitting = true; }

void SingletonBase::DestroySelf() {
  // Dispose runs while the manager is still registered, so Existing() finds it until the next
  // step.
  Dispose();
  GetRegistration().mInstance = nullptr;
  Object().Destroy();
}

void SingletonBase::PlaceUnderBoot(SceneObject& object, Registration& registration) {
  Ref<SceneObject>& boot = registration.parent;
  // Each manager type has its own registration; finding the object by name lets them share one.
  if (!boot) boot = SceneObject::Find(kBootName);
  if (!boot) boot = SceneObject::Create(kBootName);
  boot->KeepAcrossScenes();
  object.GetTransform().SetParent(boot->GetTransform());
}

void SingletonBase::Describe(Class<SingletonBase>& c) {
  // Init is the manager's start-up, which its creation runs once; a script that ran it again would start it twice.
  c.Method("Dispose", &SingletonBase::Dispose).Method("DestroySelf", &SingletonBase::DestroySelf);
}

KILN_CLASS(SingletonBase);

}  // namespace plumwick
