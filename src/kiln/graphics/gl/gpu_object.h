#pragma once

#include <memory>

namespace kiln::gl {

/// Owns the name of something on the graphics side. It is empty again once the context that made it has gone, so an
/// asset may outlive the Engine.
class GpuObject {
 public:
  using Deleter = void (*)(unsigned name);

  GpuObject() = default;
  GpuObject(unsigned name, Deleter deleter);
  GpuObject(GpuObject&& other) noexcept { *this = std::move(other); }
  GpuObject& operator=(GpuObject&& other) noexcept;
  ~GpuObject();

  unsigned Name() const { return name_; }
  explicit operator bool() const { return !context_.expired(); }

 private:
  unsigned name_ = 0;
  Deleter deleter_ = nullptr;
  std::weak_ptr<void> context_;
};

}  // namespace kiln::gl
