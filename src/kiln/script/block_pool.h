#pragma once

#include <cstddef>
#include <vector>

namespace kiln::lua {

/// Lua's allocator. Small blocks, which are most of what scripts make (vectors and colours, closures, short strings
/// and tables), come back from lists of freed blocks of their size, so a steady frame that makes as many values as the
/// collector frees takes nothing from the system heap. Slabs of them are kept until the pool goes, with its state.
/// Everything else, and every block under a sanitizer that checks memory, comes from `operator new`.
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  ~BlockPool();

  /// A lua_Alloc, with the pool as its first argument.
  static void* Allocate(void* pool, void* block, size_t oldSize, size_t newSize);

 private:
  static constexpr size_t kGrain = 16;
  static constexpr size_t kLargestSmall = 256;
  static constexpr size_t kSlabSize = 64 * 1024;

  struct FreeBlock {
    FreeBlock* next;
  };

  static size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain; }
  static bool IsSmall(size_t size);

  void* Take(size_t size);
  void Give(void* block, size_t size);
  void* Resize(void* block, size_t oldSize, size_t newSize);

  FreeBlock* free_[kLargestSmall / kGrain + 1] = {};
  std::byte* slabNext_ = nullptr;
  std::byte* slabEnd_ = nullptr;
  std::vector<void*> slabs_;
};

}  // namespace kiln::lua
