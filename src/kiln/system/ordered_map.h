#pragma once

#include <list>
#include <map>
#include <utility>

namespace kiln {

/// A map that keeps its entries in the order in which they were added, as record files do. Adding an entry moves no
/// other, so it is safe in the middle of a walk.
template <class Key, class Mapped>
class OrderedMap {
 public:
  using key_type = Key;
  using mapped_type = Mapped;
  using value_type = std::pair<const Key, Mapped>;
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) { AddAll(entries); }
  OrderedMap(const OrderedMap& other) { AddAll(other); }
  OrderedMap(OrderedMap&&) = default;
  OrderedMap& operator=(OrderedMap other) {
    entries_.swap(other.entries_);
    index_.swap(other.index_);
    return *this;
  }

  Mapped& operator[](const Key& key) {
    const auto [found, isNew] = index_.try_emplace(key);
    if (isNew) found->second = entries_.emplace(entries_.end(), key, Mapped());
    return found->second->second;
  }

  iterator find(const Key& key) {
    const auto found = index_.find(key);
    return found == index_.end() ? end() : found->second;
  }
  const_iterator find(const Key& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const Key& key) const { return index_.contains(key); }

  size_t erase(const Key& key) {
    const auto node = index_.extract(key);
    if (node) entries_.erase(node.mapped());
    return node ? 1 : 0;
  }
  void clear() { *this = OrderedMap(); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  template <class Entries>
  void AddAll(const Entries& entries) {
    for (const auto& [key, mapped] : entries) (*this)[key] = mapped;
  }

  std::list<value_type> entries_;
  std::map<Key, iterator> index_;
};

}  // namespace kiln
