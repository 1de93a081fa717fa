/*
 * Gives textures a framebuffer on demand, lends them from a pool, and remembers which one is being
 * drawn into. The content lives only on the graphics side, so the base class is built without
 * pixels. Framebuffer() binds the texture, which leads through Upload to allocate its storage,
 * then attaches it and clears it. The pool holds both the lent and the idle textures, and a step
 * in each frame drops those left idle too long.
 */
#include "kiln/graphics/textures/render_texture.h"

#include "kiln/graphics/gl/device.h"
#include "kiln/object/engine.h"
#include "kiln/system/error.h"
#include "kiln/system/time.h"

namespace kiln {
namespace {

/// A pooled texture that nobody has borrowed for this many frames is freed.
constexpr int kIdleFramesBeforeFreeing = 30;

// Holds a strong reference to each entry, so a borrowed texture stays in the pool even if its
// borrower drops the pointer without giving it back.
struct Pool {
  struct Entry {
    std::shared_ptr<RenderTexture> texture;
    bool isLent;
    // Means something only while `isLent` is false, which is why a new entry can start with 0.
    int returnedInFrame;
  };

  Pool() {
    // The step captures `this`, so the pool must stay at one address for as long as the step can
    // run.
    AddFrameStep(Phase::kPresent, [this] { FreeIdle(); });
  }

  // A texture given back in frame 100 survives frame 130, where the difference is exactly 30, and
  // goes in frame 131. Only the pool's reference is dropped, so anyone still holding the texture
  // keeps it.
  void FreeIdle() {
    const int now = Time::FrameCount();
    std::erase_if(entries, [now](const Entry& entry) {
      return !entry.isLent && now - entry.returnedInFrame > kIdleFramesBeforeFreeing;
    });
  }

  std::vector<Entry> entries;
  std::shared_ptr<RenderTexture> active;
};

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(NoPixels{}, width, height), hasDepth_(depthBits > 0) {}

std::shared_ptr<RenderTexture> RenderTexture::Borrow(int width, int height, int depthBits) {
  Pool& pool = Service<Pool>();
  for (Pool::Entry& entry : pool.entries) {
    const RenderTexture& texture = *entry.texture;
    // The size must match exactly, but of the depth only its presence counts: requests for 16 and
    // 24 bits can get the same texture.
    if (!entry.isLent && texture.Width() == width && texture.Height() == height &&
        texture.HasDepth() == (depthBits > 0)) {
      entry.isLent = true;
      return entry.texture;
    }
  }
  auto texture = std::make_shared<RenderTexture>(width, height, depthBits);
  texture->name = "Borrowed";
  pool.entries.push_back({texture, true, 0});
  return texture;
}

// Only marks the entry as free. A texture that is not from the pool, or null, matches nothing and
// is ignored. The caller should stop using its pointer, since the next Borrow may hand the same
// texture to somebody else.
void RenderTexture::GiveBack(const std::shared_ptr<RenderTexture>& texture) {
  for (Pool::Entry& entry : Service<Pool>().entries) {
    if (entry.texture == texture) {
      entry.isLent = false;
      entry.returnedInFrame = Time::FrameCount();
    }
  }
}

std::shared_ptr<RenderTexture> RenderTexture::Active() {
  // With no pool yet, nothing can have been made active, so the answer is the screen.
  Pool* pool = FindService<Pool>();
  return pool ? pool->active : nullptr;
}

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) {
  // The pool takes its copy first, because the next line moves `target` away.
  Service<Pool>().active = target;
  gl::UseTarget(std::move(target));
}

// With these handles empty, the next call of Framebuffer builds everything anew and clears it to
// transparent.
void RenderTexture::Release() {
  framebuffer_ = {};
  depthBuffer_ = {};
  gpu_ = {};
}

void RenderTexture::Destroy() {
  Release();
  Texture::Destroy();
}

int64_t RenderTexture::MemorySize() const {
  if (!framebuffer_) return 0;
  // Four bytes a pixel for the colour and four more for depth and stencil, so 256 x 256 with depth
  // is 524288 bytes.
  return int64_t{Width()} * Height() * (hasDepth_ ? 8 : 4);
}

Pixels RenderTexture::Snapshot() const {
  if (!IsAlive()) return Pixels(Width(), Height());
  return gl::ReadTarget(this, Area());
}

// Reuses the framebuffer only while the texture it draws into exists too. Making one leaves it
// bound and changes the scissor, write masks and clear values, whereas the reused one is not
// bound, so a caller cannot rely on either state.
unsigned RenderTexture::Framebuffer() const {
  if (framebuffer_ && gpu_) return framebuffer_.Name();
  gl::Context::Get();
  // Creates `gpu_` and its storage, which must exist before they can be attached below.
  Bind();
  GLuint names[2] = {};
  glGenFramebuffers(1, &names[0]);
  framebuffer_ = gl::GpuObject(names[0], gl::GpuKind::kFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, names[0]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu_.Name(), 0);
  if (hasDepth_) {
    glGenRenderbuffers(1, &names[1]);
    depthBuffer_ = gl::GpuObject(names[1], gl::GpuKind::kRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, names[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width(), Height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names[1]);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw Error("the graphics driver cannot draw into a texture of {} x {}", Width(), Height());
  }
  // A new one starts transparent.
  glDisable(GL_SCISSOR_TEST);
  // New storage holds undefined values, and glClear obeys the scissor and the write masks, so
  // whatever earlier drawing left set would keep parts from being cleared.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0, 0, 0, 0);
  glClearDepthf(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | (hasDepth_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  return names[0];
}

// Only reserves storage. There are no pixels here to send, and an existing texture already holds
// what was drawn.
void RenderTexture::Upload(bool isNew) const {
  if (isNew) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void RenderTexture::Describe(Class<RenderTexture>& c) {
  c.Base<Texture>()
      .Constructor([](int width, int height, int depthBits) {
        return std::make_shared<RenderTexture>(width, height, depthBits);
      })
      .Names({"width", "height", "depthBits"})
      .Defaults(0)
      .Static("GetTemporary", &RenderTexture::Borrow)
      .Names({"width", "height", "depthBits"})
      .Defaults(0)
      .Static("ReleaseTemporary", &RenderTexture::GiveBack)
      .Names({"texture"})
      .StaticProperty("active", &RenderTexture::Active, &RenderTexture::SetActive)
      .Method("Release", &RenderTexture::Release)
      .Property("hasDepth", &RenderTexture::HasDepth);
}

KILN_CLASS(RenderTexture);

}  // namespace kiln
