#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// The half of ComponentSingleton<T> that does not depend on T.
class SingletonBase : public kiln::Component {
 public:
  /// A manager's start-up. It runs inside the call that creates the manager, whose object has no parent yet.
  virtual void Init() {}

  /// Where a manager lets go of what it holds. Only DestroySelf calls it.
  virtual void Dispose() {}

  /// Disposes of the manager and destroys its object at the end of the frame. No other is ever made.
  void DestroySelf();

  static void Describe(kiln::Class<SingletonBase>& c);

 protected:
  struct Registration {
    kiln::Ref<kiln::Component> mInstance;
    bool applicationIsQuitting = false;
    kiln::Ref<kiln::SceneObject> parent;
  };

  /// An override of either calls this one within its own.
  void OnCreate() override;
  void OnTeardown() override;

  /// False for a duplicate, which is about to be destroyed and must start nothing.
  bool IsRegistered() const { return GetRegistration().mInstance == this; }

  static void PlaceUnderBoot(kiln::SceneObject& object, Registration& registration);

 private:
  virtual Registration& GetRegistration() const = 0;
};

/// The base of every manager: at most one `T`, made and started by its first use, which lives under the object "Boot"
/// until the app quits. `T` has a KILN_CLASS, and its Describe begins with `DescribeSingleton(c)`. `Base` is
/// SingletonBase, or a described class between the two that holds what several managers share.
template <class T, std::derived_from<SingletonBase> Base = SingletonBase>
class ComponentSingleton : public Base {
 public:
  using Registration = SingletonBase::Registration;

  /// Empty once an instance has been destroyed and none remains, as when the app is quitting.
  static kiln::Ref<T> Instance() {
    Registration& registration = kiln::Service<OwnRegistration>();
    if (!registration.mInstance && !registration.applicationIsQuitting) FindOrCreate(registration);
    return Existing();
  }

  /// The instance if there is one already. It creates nothing, so teardown code and destructors may ask.
  static kiln::Ref<T> Existing() {
    const Registration* registration = kiln::FindService<OwnRegistration>();
    return registration ? static_cast<T*>(registration->mInstance.Get()) : nullptr;
  }

 protected:
  /// Exports `Instance`, and what SingletonBase offers.
  static kiln::Class<T>& DescribeSingleton(kiln::Class<T>& c) {
    // Nil only once the app is quitting and the instance is gone.
    return c.template Base<Base>().StaticProperty("Instance", &Instance).NeverNil();
  }

 private:
  struct OwnRegistration : Registration {};

  Registration& GetRegistration() const final { return kiln::Service<OwnRegistration>(); }

  static void FindOrCreate(Registration& registration) {
    registration.mInstance = kiln::SceneObject::FindOfType<T>();
    if (registration.mInstance) return;
    const kiln::Ref<kiln::SceneObject> object = kiln::SceneObject::Create(kiln::ClassOf<T>().name);
    registration.mInstance = object->AddComponent<T>();
    if (object) SingletonBase::PlaceUnderBoot(*object, registration);
  }
};

}  // namespace plumwick
