#pragma once

namespace kiln {
namespace detail {

template <class T>
inline constinit T* serviceSlot = nullptr;

void AdoptService(void (*destroy)());
void DestroyServices();

template <class T>
[[gnu::noinline]] T& CreateService() {
  serviceSlot<T> = new T();
  AdoptService([] {
    T* service = serviceSlot<T>;
    serviceSlot<T> = nullptr;
    delete service;
  });
  return *serviceSlot<T>;
}

}  // namespace detail

/// The one `T` of this run of the app, made on first use and destroyed with the Engine, newest first. State that would
/// otherwise be static lives in a service, so a new Engine is a fresh start and an unused module costs nothing.
/// Main thread only.
template <class T>
T& Service() {
  return detail::serviceSlot<T> ? *detail::serviceSlot<T> : detail::CreateService<T>();
}

/// The service if it exists. For destructors, which may run after it has gone and must not bring it back.
template <class T>
T* FindService() {
  return detail::serviceSlot<T>;
}

}  // namespace kiln
