#pragma once

#include <algorithm>
#include <bit>
#include <functional>
#include <list>
#include <utility>
#include <vector>

#include "kiln/system/service.h"
#include "kiln/system/time.h"

namespace plumwick {

/// The spare arrays of every BetterList of `T`, by length. Once it is warm, taking and recycling allocate nothing.
template <class T>
class BufferPool {
 public:
  using Array = std::vector<T>;

  /// Spares whose length is no power of two are dropped after lying unused for this many frames.
  static constexpr int kIdleFrames = 12000;

  /// The shortest spare of at least `minLength`, or else a new array of `desiredLength`.
  Array TakeAtLeast(int minLength, int desiredLength) {
    CleanOldBuffer();
    const auto stocked = std::find_if(FirstFrom(minLength), _bufferMap.end(),
                                      [](const BufferPoolNode& node) { return !node.bufferPool.empty(); });
    return TakeExactly(stocked == _bufferMap.end() ? desiredLength : stocked->bufferLength);
  }

  Array TakeExactly(int length) {
    std::list<Array>& spares = UseNode(length).bufferPool;
    if (spares.empty()) return Array(length);
    _invalidNode.splice(_invalidNode.end(), spares, spares.begin());
    return std::move(_invalidNode.back());
  }

  void RecycleBuffer(Array array) {
    if (array.empty()) return;
    std::list<Array>& spares = UseNode(static_cast<int>(array.size())).bufferPool;
    if (_invalidNode.empty()) _invalidNode.emplace_back();
    spares.splice(spares.end(), _invalidNode, std::prev(_invalidNode.end()));
    spares.back() = std::move(array);
  }

 private:
  struct BufferPoolNode {
    int bufferLength = 0;
    int lastUsedFrame = 0;
    std::list<Array> bufferPool;  ///< Oldest first.
  };
  using BufferPoolNodeList = std::vector<BufferPoolNode>;

  auto FirstFrom(int length) { return std::ranges::lower_bound(_bufferMap, length, {}, &BufferPoolNode::bufferLength); }

  BufferPoolNode& UseNode(int length) {
    CleanOldBuffer();
    auto node = FirstFrom(length);
    if (node == _bufferMap.end() || node->bufferLength != length)
      node = _bufferMap.insert(node, BufferPoolNode{length});
    node->lastUsedFrame = kiln::Time::FrameCount();
    return *node;
  }

  /// Looks at one node a frame at most, each in its turn.
  void CleanOldBuffer() {
    const int frame = kiln::Time::FrameCount();
    if (_bufferMap.empty() || std::exchange(lastCleanFrame, frame) == frame) return;
    if (collectIndex >= _bufferMap.size()) collectIndex = 0;
    BufferPoolNode& node = _bufferMap[collectIndex++];
    if (std::has_single_bit<unsigned>(node.bufferLength) || frame - node.lastUsedFrame < kIdleFrames) return;
    node.lastUsedFrame = frame;
    node.bufferPool.clear();
  }

  BufferPoolNodeList _bufferMap;  ///< Shortest first.
  std::list<Array> _invalidNode;
  size_t collectIndex = 0;
  int lastCleanFrame = 0;
};

}  // namespace plumwick
