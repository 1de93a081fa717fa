#include "kiln/script/block_pool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace kiln::lua {
namespace {

// Under the address checker every block is the system's, so that a block used after Lua freed it is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPools = false;
#else
constexpr bool kPools = true;
#endif

void* FromSystem(size_t size) { return ::operator new(size, std::nothrow); }

}  // namespace

BlockPool::~BlockPool() {
  for (void* slab : slabs_) ::operator delete(slab);
}

bool BlockPool::IsSmall(size_t size) { return kPools && size <= kLargestSmall; }

void* BlockPool::Allocate(void* pool, void* block, size_t oldSize, size_t newSize) {
  auto& self = *static_cast<BlockPool*>(pool);
  // Without a block, Lua passes the kind of object it is about to make in place of a size.
  if (!block) return newSize == 0 ? nullptr : self.Take(newSize);
  if (newSize == 0) {
    self.Give(block, oldSize);
    return nullptr;
  }
  return self.Resize(block, oldSize, newSize);
}

void* BlockPool::Take(size_t size) {
  if (!IsSmall(size)) return FromSystem(size);
  FreeBlock*& list = free_[ClassOf(size)];
  if (FreeBlock* block = list) {
    list = block->next;
    return block;
  }
  const size_t rounded = ClassOf(size) * kGrain;
  if (slabEnd_ - slabNext_ < static_cast<ptrdiff_t>(rounded)) {
    auto* slab = static_cast<std::byte*>(FromSystem(kSlabSize));
    if (!slab) return nullptr;
    slabs_.push_back(slab);
    slabNext_ = slab;
    slabEnd_ = slab + kSlabSize;
  }
  return std::exchange(slabNext_, slabNext_ + rounded);
}

void BlockPool::Give(void* block, size_t size) {
  if (!IsSmall(size)) return ::operator delete(block);
  FreeBlock*& list = free_[ClassOf(size)];
  list = new (block) FreeBlock{list};
}

void* BlockPool::Resize(void* block, size_t oldSize, size_t newSize) {
  if (IsSmall(oldSize) && IsSmall(newSize) && ClassOf(oldSize) == ClassOf(newSize)) return block;
  void* moved = Take(newSize);
  // A block that cannot shrink into a new one stays as it is: it is still large enough.
  if (!moved) return newSize <= oldSize && !IsSmall(newSize) ? block : nullptr;
  std::memcpy(moved, block, std::min(oldSize, newSize));
  Give(block, oldSize);
  return moved;
}

}  // namespace kiln::lua
