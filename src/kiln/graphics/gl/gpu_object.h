#pragma once

#include <memory>

namespace kiln::gl {

/// What a graphics-side name stands for, which says how it is deleted.
enum class GpuKind { kTexture, kBuffer, kVertexArray, kFramebuffer, kRenderbuffer, kProgram };
inline constexpr int kGpuKindCount = 6;

/// Owns the name of something on the graphics side. It is empty again once the context that made it has gone, so an
/// asset may outlive the Engine. The context counts those alive of each kind.
class GpuObject {
 public:
  GpuObject() = default;
  GpuObject(unsigned name, GpuKind kind);
  GpuObject(GpuObject&& other) noexcept { *this = std::move(other); }
  GpuObject& operator=(GpuObject&& other) noexcept;
  ~GpuObject();

  unsigned Name() const { return name_; }
  explicit operator bool() const { return !context_.expired(); }

 private:
  unsigned name_ = 0;
  GpuKind kind_ = GpuKind::kTexture;
  std::weak_ptr<void> context_;
};

}  // namespace kiln::gl
