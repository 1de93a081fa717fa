#pragma once

#include "kiln/graphics/textures/texture.h"

namespace kiln {

/// A texture that can be drawn into. It starts transparent, and takes memory from its first use on.
class RenderTexture : public Texture {
 public:
  /// Any `depthBits` above 0 gives it a depth and a stencil buffer. Throws for an impossible size.
  RenderTexture(int width, int height, int depthBits = 0);

  /// One from the pool, with whatever it last held. Those that nobody borrows for some frames are freed.
  static std::shared_ptr<RenderTexture> Borrow(int width, int height, int depthBits = 0);
  static void GiveBack(const std::shared_ptr<RenderTexture>& texture);

  /// Where immediate-mode drawing goes and Texture::ReadPixels reads. Null is the screen.
  static std::shared_ptr<RenderTexture> Active();
  static void SetActive(std::shared_ptr<RenderTexture> target);

  bool HasDepth() const { return hasDepth_; }

  /// Frees its memory and loses its content. It can be used again.
  void Release();

  void Destroy() override;
  int64_t MemorySize() const override;
  Pixels Snapshot() const override;

  /// For the graphics module: its framebuffer, made if need be.
  unsigned Framebuffer() const;

  static void Describe(Class<RenderTexture>& c);

 private:
  void Upload(bool isNew) const override;

  bool hasDepth_;
  mutable gl::GpuObject framebuffer_;
  mutable gl::GpuObject depthBuffer_;
};

}  // namespace kiln
