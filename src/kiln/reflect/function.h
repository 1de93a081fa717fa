/*
 * Generates, for one C++ callable, a type-erased thunk and the parameter descriptions that a
 * caller needs to prepare its arguments. BindStatic and BindMethod deduce the signature and pick a
 * Binder, whose Bind puts the target and the address of Thunk into a Function. When called, Thunk
 * recovers the target, turns each argument address into a C++ argument through Passing and writes
 * the result to the caller's slot. Signatures of plain numbers also get NumericThunk, which takes
 * an array of doubles. Neither thunk checks its addresses, so the arguments must match the
 * recorded parameters in order, type and count.
 */
#pragma once

#include "kiln/reflect/class_info.h"

// Turns a C++ function into a Function. Only class.h needs this.
namespace kiln::detail {

/// How a parameter declared as `P` is held and handed over.
template <class P>
struct Passing {
  using Bare = std::remove_cvref_t<P>;

  static constexpr bool kIsReference = std::is_lvalue_reference_v<P>;
  static constexpr bool kIsEntityReference = kIsReference && std::is_same_v<Stored<P>, Ref<Bare>>;
  // Copying a polymorphic object could slice it, and a class without move assignment cannot be
  // assigned through a slot, so a reference to either is held as a std::shared_ptr.
  static constexpr bool kIsSharedReference =
      kIsReference && !kIsEntityReference && (std::is_polymorphic_v<Bare> || !std::is_move_assignable_v<Bare>);
  static constexpr bool kIsObject = kIsEntityReference || kIsSharedReference;
  // `int&` is an output: From binds it to the held value, so what the function writes stays in the
  // slot. `const int&` is an input.
  static constexpr bool kIsOutput = kIsReference && !kIsObject && !std::is_const_v<std::remove_reference_t<P>>;

  using Held = std::conditional_t<kIsSharedReference, std::shared_ptr<Bare>, Stored<P>>;

  static constexpr Parameter kParameter{&kType<Held>, !kIsOutput, kIsOutput, kIsObject, kIsOutput};

  static decltype(auto) From(void* address) {
    Held& held = As<Held>(address);
    if constexpr (kIsObject) {
      return *held;
    } else if constexpr (std::is_pointer_v<Bare> && !std::is_pointer_v<Held>) {
      return held.Get();
    } else if constexpr (kIsReference) {
      // Without parentheses, decltype(auto) gives Held& here, so the function sees the slot itself
      // and not a copy.
      return held;
    } else {
      // A by-value argument is moved from, so its slot is spent after the call.
      return std::move(held);
    }
  }
};

Function MakeFunction(Function::Thunk thunk, ErasedPointer target, const Type* result,
                      std::initializer_list<Parameter> parameters);

/// Calls a `Target` with `Params`, preceded by the instance unless `Self` is void.
template <class Self, class Target, class Result, class... Params>
struct Binder {
  /// Numbers that a double holds exactly, and truth values; not enumerations, whose values are checked by name.
  template <class T>
  static constexpr bool IsPlainNumber() {
    if constexpr (std::is_arithmetic_v<T>) {
      // A double has 53 bits of precision, so an int64_t of 2^53 + 1 would be rounded; eight-byte
      // integers go through Thunk.
      return !std::is_integral_v<T> || sizeof(T) <= sizeof(int32_t) || std::is_same_v<T, bool>;
    } else {
      return false;
    }
  }

  // Params are tested as declared, so `const float&` rules the numeric path out. An empty
  // parameter list passes, as an empty && fold is true.
  static constexpr bool kIsNumeric =
      (IsPlainNumber<Params>() && ...) && (std::is_void_v<Result> || IsPlainNumber<Result>());

  static Function Bind(Target target) {
    const Type* result = nullptr;
    if constexpr (!std::is_void_v<Result>) result = &kType<Stored<Result>>;
    Function function = MakeFunction(&Thunk, ErasedPointer(target), result, {Passing<Params>::kParameter...});
    if constexpr (kIsNumeric) function.numericThunk = &NumericThunk;
    return function;
  }

  static double NumericThunk(const ErasedPointer& target, void* self, const double* arguments) {
    return NumericCall(target.As<Target>(), self, arguments, std::index_sequence_for<Params...>());
  }

  template <size_t... I>
  static double NumericCall(Target target, [[maybe_unused]] void* self, [[maybe_unused]] const double* arguments,
                            std::index_sequence<I...>) {
    const auto call = [&] {
      if constexpr (std::is_void_v<Self>) {
        // The cast drops the fraction: 2.7 reaches an int parameter as 2. The caller must keep the
        // number within the parameter's range.
        return target(static_cast<std::remove_cvref_t<Params>>(arguments[I])...);
      } else if constexpr (std::is_member_function_pointer_v<Target>) {
        return (As<Self>(self).*target)(static_cast<std::remove_cvref_t<Params>>(arguments[I])...);
      } else {
        return target(As<Self>(self), static_cast<std::remove_cvref_t<Params>>(arguments[I])...);
      }
    };
    if constexpr (std::is_void_v<Result>) {
      call();
      return 0;
    } else {
      return static_cast<double>(call());
    }
  }

  static void Thunk(const ErasedPointer& target, void* self, void* const* arguments, void* result) {
    constexpr auto kIndices = std::index_sequence_for<Params...>();
    if constexpr (std::is_void_v<Result>) {
      Call(target.As<Target>(), self, arguments, kIndices);
    } else if (result) {
      // This assigns, so `result` must already hold a constructed Stored<Result>. A `const char*`
      // result is copied into a std::string here.
      As<Stored<Result>>(result) = Stored<Result>(Call(target.As<Target>(), self, arguments, kIndices));
    } else {
      static_cast<void>(Call(target.As<Target>(), self, arguments, kIndices));
    }
  }

  template <size_t... I>
  static Result Call(Target target, [[maybe_unused]] void* self, [[maybe_unused]] void* const* arguments,
                     std::index_sequence<I...>) {
    if constexpr (std::is_void_v<Self>) {
      return target(Passing<Params>::From(arguments[I])...);
    } else if constexpr (std::is_member_function_pointer_v<Target>) {
      return (As<Self>(self).*target)(Passing<Params>::From(arguments[I])...);
    } else {
      return target(As<Self>(self), Passing<Params>::From(arguments[I])...);
    }
  }
};

template <class Result, class... Params>
Function BindStatic(Result (*function)(Params...)) {
  return Binder<void, decltype(function), Result, Params...>::Bind(function);
}

// Unary plus turns the lambda into a function pointer, which works only without captures.
template <class Lambda>
requires std::is_class_v<Lambda> Function BindStatic(Lambda lambda) { return BindStatic(+lambda); }

// Self may derive from Base. The instance address is cast to Self first, and the call then adjusts
// it to the Base part, which need not lie at the same address.
template <class Self, class Base, class Result, class... Params>
Function BindMethod(Result (Base::*method)(Params...)) {
  return Binder<Self, decltype(method), Result, Params...>::Bind(method);
}

template <class Self, class Base, class Result, class... Params>
Function BindMethod(Result (Base::*method)(Params...) const) {
  return Binder<Self, decltype(method), Result, Params...>::Bind(method);
}

// First is the instance, so it is left out of Params and does not appear among the described
// parameters.
template <class Self, class First, class Result, class... Params>
Function BindMethod(Result (*function)(First, Params...)) {
  return Binder<Self, decltype(function), Result, Params...>::Bind(function);
}

template <class Self, class Lambda>
requires std::is_class_v<Lambda> Function BindMethod(Lambda lambda) { return BindMethod<Self>(+lambda); }

}  // namespace kiln::detail
