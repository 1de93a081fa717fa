#pragma once

#include <memory>

#include "kiln/system/service.h"

namespace plumwick {

/// The base of a plain object, not a component, of which one instance is shared.
template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  /// Made, and told to Init, on first use.
  static std::shared_ptr<T> Instance() {
    std::shared_ptr<T>& stored = kiln::Service<Slot>().instance;
    if (stored) return stored;
    const std::shared_ptr<T> made = stored = std::make_shared<T>();
    made->Init();
    return made;
  }

  /// Forgets the instance without disposing of it.
  static void Release() { kiln::Service<Slot>().instance = nullptr; }

  virtual void Init() {}
  virtual void Dispose() {}

 private:
  struct Slot {
    std::shared_ptr<T> instance;
  };
};

}  // namespace plumwick
