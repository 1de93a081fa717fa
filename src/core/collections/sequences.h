#pragma once

#include <functional>
#include <ranges>
#include <set>
#include <vector>

#include "kiln/system/random.h"

namespace plumwick::Extensions {

/// Takes a collection, or a pointer or an optional that may hold none.
template <class Collection>
bool IsEmpty(const Collection& collection) {
  if constexpr (requires { std::empty(collection); }) {
    return std::empty(collection);
  } else {
    return !collection || std::empty(*collection);
  }
}

template <class Collection>
bool IsNotEmpty(const Collection& collection) {
  return !IsEmpty(collection);
}

/// An empty `T` when the list has no elements.
template <class T>
T GetRandom(const std::vector<T>& list) {
  return list.empty() ? T() : list[kiln::Random::Int(0, static_cast<int>(list.size()))];
}

/// The first element of each key, found as it is walked. Each walk starts afresh over the source, which must outlive
/// this.
template <std::ranges::forward_range Source, class KeyOf>
class DistinctBy {
 public:
  class Walk {
   public:
    explicit Walk(const DistinctBy& sequence) : sequence_(sequence), at_(std::ranges::begin(sequence.source_)) {
      SkipSeen();
    }

    decltype(auto) operator*() const { return *at_; }
    bool operator==(std::default_sentinel_t) const { return at_ == std::ranges::end(sequence_.source_); }
    void operator++() {
      ++at_;
      SkipSeen();
    }

   private:
    using Key = std::decay_t<std::invoke_result_t<const KeyOf&, std::ranges::range_reference_t<const Source>>>;

    void SkipSeen() {
      while (*this != std::default_sentinel && !seen_.insert(std::invoke(sequence_.keyOf_, *at_)).second) ++at_;
    }

    const DistinctBy& sequence_;
    std::ranges::iterator_t<const Source> at_;
    std::set<Key> seen_;
  };

  DistinctBy(const Source& source, KeyOf keyOf) : source_(source), keyOf_(std::move(keyOf)) {}
  DistinctBy(const Source&&, KeyOf) = delete;

  Walk begin() const { return Walk(*this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const Source& source_;
  KeyOf keyOf_;
};

}  // namespace plumwick::Extensions
