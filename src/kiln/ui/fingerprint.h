#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace kiln {

/// Boils values down to one number, to learn cheaply whether any has changed since the last frame.
class Fingerprint {
 public:
  /// Takes texts, shared pointers (by address) and plain values without padding.
  template <class... Values>
  void Add(const Values&... values) {
    (Mix(BytesOf(values)), ...);
  }

  bool operator==(const Fingerprint&) const = default;

 private:
  template <class T>
  static std::string_view BytesOf(const T& value) requires(
      std::is_standard_layout_v<T>&& std::is_trivially_destructible_v<T>) {
    return {reinterpret_cast<const char*>(&value), sizeof value};
  }
  static std::string_view BytesOf(const std::string& text) { return text; }

  template <class T>
  static std::string_view BytesOf(const std::shared_ptr<T>& pointer) {
    return {reinterpret_cast<const char*>(&pointer), sizeof pointer};
  }

  void Mix(std::string_view bytes) {
    constexpr uint64_t kOddScrambler = 0x9e3779b97f4a7c15;
    sum_ = (sum_ ^ sum_ >> 29 ^ std::hash<std::string_view>()(bytes)) * kOddScrambler;
  }

  uint64_t sum_ = 0;
};

}  // namespace kiln
