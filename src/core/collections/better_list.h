#pragma once

#include <span>

#include "core/collections/buffer_pool.h"
#include "kiln/system/error.h"

namespace plumwick {

/// A growable list that hands the arrays it outgrows to a pool shared by all lists of `T`, and takes from that pool
/// before it allocates. Main thread only.
template <class T>
class BetterList {
 public:
  /// Positive when `left` belongs after `right`.
  using CompareFunc = std::function<int(const T& left, const T& right)>;

  /// Asks the list for its size afresh at each step, so the list may change during a walk.
  struct Enumerator {
    const T& operator*() const { return (*list)[index]; }
    void operator++() { ++index; }
    bool operator==(std::default_sentinel_t) const { return index >= list->Size(); }

    const BetterList* list;
    int index = 0;
  };

  BetterList() = default;
  BetterList(BetterList&& other) noexcept : buffer(std::move(other.buffer)), size(std::exchange(other.size, 0)) {}
  BetterList& operator=(BetterList other) noexcept {
    buffer.swap(other.buffer);
    size = other.size;
    return *this;
  }

  int Size() const { return size; }

  /// The length of its array; 0 when it has none.
  int Capacity() const { return static_cast<int>(buffer.size()); }

  T& operator[](int index) { return buffer[index]; }
  const T& operator[](int index) const { return buffer[index]; }
  Enumerator begin() const { return {this}; }
  std::default_sentinel_t end() const { return {}; }

  void Reserve(int capacity) {
    if (Capacity() == 0 || Capacity() < capacity) Grow(capacity);
  }

  /// Keeps the array, and what its slots hold.
  void Clear() { size = 0; }

  /// Gives the array to the pool.
  void Release() {
    size = 0;
    Pool().RecycleBuffer(std::exchange(buffer, {}));
  }

  void Add(T item) { Insert(size, std::move(item)); }
  void AddRange(std::span<const T> array, int rangeCount) { InsertRange(size, array, rangeCount); }

  /// An index outside the list appends.
  void Insert(int index, T item) {
    if (size == Capacity()) Grow(1);
    buffer[size++] = std::move(item);
    if (Has(index)) std::rotate(At(index), At(size - 1), At(size));
  }

  void InsertRange(int index, std::span<const T> array, int rangeCount) { InsertRange(index, 0, array, rangeCount); }

  /// Throws, and changes nothing, for an index outside the list or a start outside the array.
  void InsertRange(int index, int collectionStartIndex, std::span<const T> array, int rangeCount) {
    if (!array.data()) return;
    const int length = static_cast<int>(array.size());
    if (index < 0 || index > size || collectionStartIndex < 0 || collectionStartIndex > length) {
      throw kiln::Error("InsertRange: index {} or start {} is out of range", index, collectionStartIndex);
    }
    const int count = std::min(length - collectionStartIndex, rangeCount);
    if (count <= 0) return;
    Reserve(size + count);
    std::copy_n(array.begin() + collectionStartIndex, count, At(size));
    std::rotate(At(index), At(size), At(size + count));
    size += count;
  }

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  /// -1 when there is none.
  int IndexOf(const T& item) const {
    const int index = static_cast<int>(std::find(buffer.begin(), buffer.begin() + size, item) - buffer.begin());
    return Has(index) ? index : -1;
  }

  bool Remove(const T& item) {
    const int index = IndexOf(item);
    RemoveAt(index);
    return index >= 0;
  }

  /// Does nothing for an index outside the list.
  void RemoveAt(int index) {
    if (!Has(index)) return;
    std::rotate(At(index), At(index + 1), At(size));
    Pop();
  }

  /// An empty `T` when the list is empty.
  T Pop() { return size > 0 ? std::exchange(buffer[--size], T()) : T(); }

  /// Trims, and gives the list's own array.
  std::vector<T>& ToArray() {
    Trim();
    return buffer;
  }

  /// Stable.
  void Sort(const CompareFunc& compare) {
    std::stable_sort(At(0), At(size), [&](const T& a, const T& b) { return compare(b, a) > 0; });
  }

  /// Makes the array exactly as long as the list.
  void Trim() {
    if (size == 0) return Release();
    if (size < Capacity()) MoveInto(Pool().TakeExactly(size));
  }

 private:
  static constexpr int kLeastCapacity = 32;

  static BufferPool<T>& Pool() { return kiln::Service<BufferPool<T>>(); }

  bool Has(int index) const { return index >= 0 && index < size; }
  auto At(int index) { return buffer.begin() + index; }

  void Grow(int least) {
    int desired = std::max(2 * Capacity(), kLeastCapacity);
    if (desired < least) desired = least / kLeastCapacity * kLeastCapacity * 2;
    MoveInto(Pool().TakeAtLeast(std::max({Capacity() + 1, kLeastCapacity, least}), desired));
  }

  void MoveInto(std::vector<T> array) {
    std::copy_n(buffer.begin(), size, array.begin());
    Pool().RecycleBuffer(std::exchange(buffer, std::move(array)));
  }

  std::vector<T> buffer;
  int size = 0;
};

}  // namespace plumwick
