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
  BetterList(BetterList&& other) noexcept : buffer_(std::move(other.buffer_)), size_(std::exchange(other.size_, 0)) {}
  BetterList& operator=(BetterList other) noexcept {
    buffer_.swap(other.buffer_);
    size_ = other.size_;
    return *this;
  }

  int Size() const { return size_; }

  /// The length of its array; 0 when it has none.
  int Capacity() const { return static_cast<int>(buffer_.size()); }

  T& operator[](int index) { return buffer_[index]; }
  const T& operator[](int index) const { return buffer_[index]; }
  Enumerator begin() const { return {this}; }
  std::default_sentinel_t end() const { return {}; }

  void Reserve(int capacity) {
    if (Capacity() == 0 || Capacity() < capacity) Grow(capacity);
  }

  /// Keeps the array, and what its slots hold.
  void Clear() { size_ = 0; }

  /// Gives the array to the pool.
  void Release() {
    size_ = 0;
    Pool().RecycleBuffer(std::exchange(buffer_, {}));
  }

  void Add(T item) { Insert(size_, std::move(item)); }
  void AddRange(std::span<const T> array, int rangeCount) { InsertRange(size_, array, rangeCount); }

  /// An index outside the list appends.
  void Insert(int index, T item) {
    if (size_ == Capacity()) Grow(1);
    buffer_[size_++] = std::move(item);
    if (Has(index)) std::rotate(At(index), At(size_ - 1), At(size_));
  }

  void InsertRange(int index, std::span<const T> array, int rangeCount) { InsertRange(index, 0, array, rangeCount); }

  /// Throws, and changes nothing, for an index outside the list or a start outside the array.
  void InsertRange(int index, int collectionStartIndex, std::span<const T> array, int rangeCount) {
    if (!array.data()) return;
    const int length = static_cast<int>(array.size());
    if (index < 0 || index > size_ || collectionStartIndex < 0 || collectionStartIndex > length) {
      throw kiln::Error("InsertRange: index {} or start {} is out of range", index, collectionStartIndex);
    }
    const int count = std::min(length - collectionStartIndex, rangeCount);
    if (count <= 0) return;
    Reserve(size_ + count);
    std::copy_n(array.begin() + collectionStartIndex, count, At(size_));
    std::rotate(At(index), At(size_), At(size_ + count));
    size_ += count;
  }

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  /// -1 when there is none.
  int IndexOf(const T& item) const {
    const int index = static_cast<int>(std::find(buffer_.begin(), buffer_.begin() + size_, item) - buffer_.begin());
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
    std::rotate(At(index), At(index + 1), At(size_));
    Pop();
  }

  /// An empty `T` when the list is empty.
  T Pop() { return size_ > 0 ? std::exchange(buffer_[--size_], T()) : T(); }

  /// Trims, and gives the list's own array.
  std::vector<T>& ToArray() {
    Trim();
    return buffer_;
  }

  /// Stable.
  void Sort(const CompareFunc& compare) {
    std::stable_sort(At(0), At(size_), [&](const T& a, const T& b) { return compare(b, a) > 0; });
  }

  /// Makes the array exactly as long as the list.
  void Trim() {
    if (size_ == 0) return Release();
    if (size_ < Capacity()) MoveInto(Pool().TakeExactly(size_));
  }

 private:
  static constexpr int kLeastCapacity = 32;

  static BufferPool<T>& Pool() { return kiln::Service<BufferPool<T>>(); }

  bool Has(int index) const { return index >= 0 && index < size_; }
  auto At(int index) { return buffer_.begin() + index; }

  void Grow(int least) {
    int desired = std::max(2 * Capacity(), kLeastCapacity);
    if (desired < least) desired = least / kLeastCapacity * kLeastCapacity * 2;
    MoveInto(Pool().TakeAtLeast(std::max({Capacity() + 1, kLeastCapacity, least}), desired));
  }

  void MoveInto(std::vector<T> array) {
    std::copy_n(buffer_.begin(), size_, array.begin());
    Pool().RecycleBuffer(std::exchange(buffer_, std::move(array)));
  }

  std::vector<T> buffer_;
  int size_ = 0;
};

}  // namespace plumwick
