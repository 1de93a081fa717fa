#include "kiln/graphics/gl/gpu_object.h"

#include <utility>

#include "kiln/graphics/gl/context.h"

namespace kiln::gl {

GpuObject::GpuObject(unsigned name, Deleter deleter) : name_(name), deleter_(deleter) {
  if (Context* context = Context::Find()) context_ = context->Life();
}

GpuObject& GpuObject::operator=(GpuObject&& other) noexcept {
  if (this != &other) {
    this->~GpuObject();
    name_ = std::exchange(other.name_, 0);
    deleter_ = std::exchange(other.deleter_, nullptr);
    context_ = std::move(other.context_);
    other.context_.reset();
  }
  return *this;
}

GpuObject::~GpuObject() {
  if (!context_.expired() && deleter_) deleter_(name_);
  context_.reset();
  name_ = 0;
}

}  // namespace kiln::gl
