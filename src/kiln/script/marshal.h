#pragma once

#include "kiln/script/box.h"

// Carries described values across the Lua stack.
namespace kiln::lua {

/// An exact fit is tried first among overloads: it takes no integer for a float, and no converted struct.
enum class Fit { kExact, kLoose };

/// Assigns the value at `index` to an initialised `type` at `target`. False when it is not one.
bool Read(lua_State* L, int index, const Type& type, void* target, Fit fit = Fit::kLoose);

/// As Read, but throws an Error that says what `what` had to be.
void ReadOrThrow(lua_State* L, int index, const Type& type, void* target, std::string_view what);

/// Gives what a call left in a parameter that it changed in place back to the table or object at `index` that it was
/// read from. A number or a text, which Lua cannot change, stays as it was.
void WriteBack(lua_State* L, int index, const Type& type, void* value);

/// Pushes a copy. A routine is moved from.
void Push(lua_State* L, const Type& type, void* value);
void Push(lua_State* L, const Value& value);

/// "must be number, not string"
std::string DescribeMismatch(lua_State* L, int index, const Type& expected);

/// Room on the C++ stack for the values of one call.
class Temporaries {
 public:
  Temporaries() {}
  Temporaries(const Temporaries&) = delete;
  ~Temporaries() {
    while (cleanupCount_ > 0) {
      const Cleanup& cleanup = cleanups_[--cleanupCount_];
      cleanup.destroy(cleanup.address);
    }
  }

  /// The address of a new, default `type`.
  void* Make(const Type& type) {
    const size_t size = (type.size + alignof(void*) - 1) & ~(alignof(void*) - 1);
    if (used_ + size > sizeof room_ - kMostValues * sizeof(Value)) [[unlikely]] {
      return MakeOnHeap(type);
    }
    return Place(type, size);
  }

  static constexpr size_t kMostValues = 20;

 private:
  struct Cleanup {
    void (*destroy)(void*);
    void* address;
  };

  void* Place(const Type& type, size_t size) {
    void* address = room_ + used_;
    used_ += size;
    type.construct(address);
    if (type.destroy) cleanups_[cleanupCount_++] = {type.destroy, address};
    return address;
  }

  void* MakeOnHeap(const Type& type) {
    return (detail::As<Value>(Place(TypeOf<Value>(), sizeof(Value))) = Value::Blank(type)).Data();
  }

  size_t used_ = 0;
  size_t cleanupCount_ = 0;
  Cleanup cleanups_[kMostValues];
  alignas(void*) std::byte room_[1024];
};

}  // namespace kiln::lua
