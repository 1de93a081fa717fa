/*
 * Ties each graphics-side name to the life of the context it was made in. The constructor takes a
 * weak hold on the context and counts the object; the destructor deletes and uncounts only while
 * that hold is good.
 */
#include "kiln/graphics/gl/gpu_object.h"

#include <utility>

#include "kiln/graphics/gl/context.h"

namespace kiln::gl {
namespace {

void Delete(GpuKind kind, GLuint name) {
  switch (kind) {
    case GpuKind::kTexture:
      return glDeleteTextures(1, &name);
    case GpuKind::kBuffer:
      return glDeleteBuffers(1, &name);
    case GpuKind::kVertexArray:
      return glDeleteVertexArrays(1, &name);
    case GpuKind::kFramebuffer:
      return glDeleteFramebuffers(1, &name);
    case GpuKind::kRenderbuffer:
      return glDeleteRenderbuffers(1, &name);
    case GpuKind::kProgram:
      return glDeleteProgram(name);
  }
}

}  // namespace

// Without a context the hold stays empty, so the object tests false and its name is never deleted.
GpuObject::GpuObject(unsigned name, GpuKind kind) : name_(name), kind_(kind) {
  if (Context* context = Context::Find()) {
    context_ = context->Life();
    context->CountCreated(kind);
  }
}

GpuObject& GpuObject::operator=(GpuObject&& other) noexcept {
  if (this != &other) {
    this->~GpuObject();
    name_ = std::exchange(other.name_, 0);
    kind_ = other.kind_;
    context_ = std::move(other.context_);
    other.context_.reset();
  }
  return *this;
}

GpuObject::~GpuObject() {
  if (!context_.expired()) {
    Delete(kind_, name_);
    if (Context* context = Context::Find()) context->CountDeleted(kind_);
  }
  context_.reset();
  name_ = 0;
}

}  // namespace kiln::gl
