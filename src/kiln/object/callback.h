#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "kiln/object/entity.h"

namespace kiln {

/// The entity whose end also ends a callback. Made from `this` or from a Ref.
struct Owner {
  Owner() = default;
  Owner(const Entity* entity) : handle(entity ? entity->GetHandle() : Handle()) {}
  Owner(const Handle& owner) : handle(owner) {}

  bool IsGone() const { return handle.WasSet() && !handle; }

  Handle handle;
};

/// Something to call, written in C++ or in a script, with its signature erased.
class Callable {
 public:
  virtual ~Callable() = default;

  /// `arguments` holds the address of each argument; `result` is that of an initialised result, or null for none.
  virtual void Invoke(void* const* arguments, void* result) = 0;

  virtual bool IsLive() const { return !owner.IsGone(); }

  /// Equal for two callables that wrap one script function.
  virtual const void* Identity() const { return this; }

  Owner owner;
};

class CallbackBase {
 public:
  /// Whether calling it would do anything.
  explicit operator bool() const { return target && target->IsLive(); }

  std::shared_ptr<Callable> target;
};

template <class Signature>
class Callback;

/// A function that C++ or a script supplies. It goes inert when its owner is destroyed or its Lua environment closes.
/// Calling one that is empty or inert does nothing and gives a default result. It may be reassigned, or destroyed, from
/// inside its own call. What it throws reaches the caller.
template <class Result, class... Args>
class Callback<Result(Args...)> : public CallbackBase {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}

  /// For a function that captures nothing which could be destroyed before it.
  template <class F>
  requires(!std::is_base_of_v<CallbackBase, F> && std::is_invocable_r_v<Result, F&, Args&...>) Callback(F function)
      : Callback(Owner(), std::move(function)) {}

  template <class F>
  Callback(Owner owner, F function) {
    if constexpr (std::is_base_of_v<CallbackBase, F>) {
      if (!function) return;
    }
    Callable* callable = new Bound<F>(std::move(function));
    target.reset(callable);
    target->owner = owner;
  }

  Result operator()(Args... args) const {
    if (!*this) return Result();
    const std::shared_ptr<Callable> running = target;
    void* const arguments[] = {const_cast<void*>(static_cast<const void*>(std::addressof(args)))..., nullptr};
    if constexpr (std::is_void_v<Result>) {
      running->Invoke(arguments, nullptr);
    } else {
      Result result{};
      running->Invoke(arguments, &result);
      return result;
    }
  }

  bool operator==(const Callback& other) const {
    return target && other.target ? target->Identity() == other.target->Identity() : target == other.target;
  }

 private:
  template <class F>
  struct Bound final : Callable {
    explicit Bound(F f) : function(std::move(f)) {}

    void Invoke(void* const* arguments, void* result) override {
      Call(arguments, result, std::index_sequence_for<Args...>());
    }

    bool IsLive() const override {
      if constexpr (std::is_base_of_v<CallbackBase, F>) {
        if (!function) return false;
      }
      return Callable::IsLive();
    }

    template <size_t... I>
    void Call([[maybe_unused]] void* const* arguments, [[maybe_unused]] void* result, std::index_sequence<I...>) {
      if constexpr (std::is_void_v<Result>) {
        function(*static_cast<std::remove_reference_t<Args>*>(arguments[I])...);
      } else {
        *static_cast<Result*>(result) = function(*static_cast<std::remove_reference_t<Args>*>(arguments[I])...);
      }
    }

    F function;
  };
};

using Action = Callback<void()>;

}  // namespace kiln
