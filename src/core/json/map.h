#pragma once

#include <vector>

#include "kiln/system/error.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// A dictionary that keeps its keys in the order of insertion.
template <class K, class V>
class Map : public kiln::OrderedMap<K, V> {
 public:
  /// Throws when the key is present.
  void Put(const K& key, V value) {
    if (this->contains(key)) throw kiln::Error("the map already has the key {}", key);
    (*this)[key] = std::move(value);
  }

  /// An empty `V` when the key is absent.
  V Get(const K& key) const {
    const auto found = this->find(key);
    return found == this->end() ? V() : found->second;
  }

  void Remove(const K& key) { this->erase(key); }
  int GetSize() const { return static_cast<int>(this->size()); }

  std::vector<K> GetKeys() const {
    std::vector<K> keys;
    for (const auto& entry : *this) keys.push_back(entry.first);
    return keys;
  }

  std::vector<V> GetValues() const {
    std::vector<V> values;
    for (const auto& entry : *this) values.push_back(entry.second);
    return values;
  }
};

}  // namespace plumwick
