#include "kiln/graphics/gl/context.h"

#include <SDL.h>

#include <cstdlib>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

// Weak, so that a program with needs of its own may give its own options.
extern "C" [[gnu::weak]] const char* __asan_default_options() {
  // The checker's watch on `__tls_get_addr` guesses where each block of a library's thread storage begins from a
  // header that this C library no longer writes. A block that happens to lie 16 bytes into a page is then taken to
  // begin at whatever the bytes before it hold, and the leak check at exit scans from that nonsense address, faults
  // and fails a run that had passed. The driver's and the window system's libraries take such blocks on every thread
  // that draws. Without the watch nothing is lost: the blocks are the dynamic linker's allocations, which the leak
  // check counts as reachable and scans all the same.
  return "intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions() {
  // The driver's own, and what the session bus's library keeps once a window has asked it anything.
  return "leak:_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libgallium\nleak:libglapi.so\nleak:libGLdispatch.so\n"
         "leak:libdbus-1.so\n";
}
#endif

#ifdef __SANITIZE_THREAD__
extern "C" const char* __tsan_default_suppressions() {
  // The software renderer's threads meet on locks of its own, in code the checker does not see into.
  return "race:_dri.so\nmutex:_dri.so\ndeadlock:_dri.so\nrace:libgallium\nrace:libLLVM\n";
}
#endif

#include "kiln/graphics/screen.h"
#include "kiln/system/error.h"
#include "kiln/system/log.h"
#include "kiln/system/service.h"

namespace kiln::gl {
namespace {

struct Holder {
  std::unique_ptr<Context> context;
};

#ifdef __SANITIZE_ADDRESS__
/// The graphics library unloads its driver at exit, after which the leak checker cannot tell whose memory is whose.
/// So the check is made before, from a handler registered after the library's own, and what the driver keeps for
/// itself is left out of it.
void CheckLeaksWhileTheDriverIsLoaded() {
  static const bool isRegistered = [] { return std::atexit(&__lsan_do_leak_check) == 0; }();
  (void)isRegistered;
}
#else
void CheckLeaksWhileTheDriverIsLoaded() {}
#endif

/// The surface of a headless run is never shown, so its own size does not matter.
constexpr int kHiddenSurfaceSide = 16;

// What the NVIDIA and AMD drivers answer of their memory, in kilobytes.
constexpr GLenum kNvidiaTotalMemory = 0x9048;
constexpr GLenum kAmdFreeTextureMemory = 0x87FC;
constexpr int kKilobytesPerMegabyte = 1024;

std::string TextOf(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

/// "OpenGL ES 3.2 Mesa 22.3.6", "OpenGL ES 2.0", or a desktop "4.6 (Core Profile) Mesa".
void ReadVersion(GraphicsDriverFacts& facts) {
  constexpr std::string_view kEmbedded = "OpenGL ES";
  std::string_view rest = facts.version;
  facts.isEmbedded = rest.starts_with(kEmbedded);
  const size_t digits = rest.find_first_of("0123456789");
  if (digits == std::string_view::npos) return;
  rest.remove_prefix(digits);
  char* end = nullptr;
  const std::string text(rest);
  facts.majorVersion = static_cast<int>(std::strtol(text.c_str(), &end, 10));
  if (*end == '.') facts.minorVersion = static_cast<int>(std::strtol(end + 1, nullptr, 10));
}

int MemoryMegabytes(const GraphicsDriverFacts& facts) {
  GLint kilobytes[4] = {};
  if (facts.HasExtension("GL_NVX_gpu_memory_info")) {
    glGetIntegerv(kNvidiaTotalMemory, kilobytes);
  } else if (facts.HasExtension("GL_ATI_meminfo")) {
    glGetIntegerv(kAmdFreeTextureMemory, kilobytes);
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  return std::max(0, kilobytes[0] / kKilobytesPerMegabyte);
}

constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;

/// A window's own framebuffer is drawn into as the screen, so it has the depth and stencil of the screen's.
void AskForGles3(bool isWindowed) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, isWindowed ? kDepthBits : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, isWindowed ? kStencilBits : 0);
}

}  // namespace

Context& Context::Get() {
  Holder& holder = Service<Holder>();
  if (!holder.context) holder.context.reset(new Context(nullptr, kHiddenSurfaceSide, kHiddenSurfaceSide));
  return *holder.context;
}

Context* Context::Find() {
  Holder* holder = FindService<Holder>();
  return holder ? holder->context.get() : nullptr;
}

void Context::OpenWindow(const std::string& title, int width, int height) {
  Holder& holder = Service<Holder>();
  if (holder.context) throw Error("a window must be opened before anything is drawn");
  holder.context.reset(new Context(&title, width, height));
}

Context::Context(const std::string* windowTitle, int width, int height) : isWindowed_(windowTitle != nullptr) {
  // The offscreen driver needs no display: it is how tests and headless runs draw real pixels. The video system stays
  // up after a context has gone, since unloading the graphics driver is slow and loses track of what it allocated,
  // unless the next context wants the other driver.
  // It is started once, so that quitting it once really quits it.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  const bool isRightDriver = driver && (std::string_view(driver) == "offscreen") != isWindowed_;
  if (driver && !isRightDriver) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (!isRightDriver) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, isWindowed_ ? "" : "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw Error("no display for graphics: {}", SDL_GetError());
    }
  }
  AskForGles3(isWindowed_);
  // Taken again for each context and never given back: destroying the last window would otherwise unload the driver,
  // which is slow to load again when the next engine draws.
  SDL_GL_LoadLibrary(nullptr);
  const Uint32 flags = SDL_WINDOW_OPENGL | (isWindowed_ ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : 0);
  window_ = SDL_CreateWindow(isWindowed_ ? windowTitle->c_str() : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, flags);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string reason = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    throw Error("OpenGL ES 3 is not available: {}", reason);
  }
  CheckLeaksWhileTheDriverIsLoaded();
  SDL_GL_SetSwapInterval(0);
  LogInfo("Graphics: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
          reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (isWindowed_) {
    GLint depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    windowHasDepth_ = depth >= kDepthBits && stencil >= kStencilBits;
  }
}

Context::~Context() {
  life_.reset();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

bool Context::CanDrawIntoWindow() const {
  if (!HasWindow() || !windowHasDepth_ || keepsOwnScreen_) return false;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return width == Screen::Width() && height == Screen::Height();
}

GLuint Context::ScreenFramebuffer() {
  const bool intoWindow = CanDrawIntoWindow();
  if (intoWindow != drawsIntoWindow_) {
    drawsIntoWindow_ = intoWindow;
    ++screenGeneration_;
  }
  if (intoWindow) return 0;
  if (screenWidth_ != Screen::Width() || screenHeight_ != Screen::Height()) FitScreen();
  return screenFramebuffer_;
}

void Context::FitScreen() {
  if (!screenFramebuffer_) {
    glGenFramebuffers(1, &screenFramebuffer_);
    glGenRenderbuffers(1, &screenColor_);
    glGenRenderbuffers(1, &screenDepth_);
  }
  screenWidth_ = Screen::Width();
  screenHeight_ = Screen::Height();
  ++screenGeneration_;
  glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenWidth_, screenHeight_);
  glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screenWidth_, screenHeight_);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw Error("the graphics driver cannot make a screen of {} x {}", screenWidth_, screenHeight_);
  }
}

const GraphicsDriverFacts& Context::DriverFacts() {
  if (facts_) return *facts_;
  facts_ = std::make_unique<GraphicsDriverFacts>();
  GraphicsDriverFacts& facts = *facts_;
  facts.renderer = TextOf(GL_RENDERER);
  facts.vendor = TextOf(GL_VENDOR);
  facts.version = TextOf(GL_VERSION);
  facts.shadingLanguageVersion = TextOf(GL_SHADING_LANGUAGE_VERSION);
  ReadVersion(facts);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &facts.maxTextureSize);
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name) facts.extensions.emplace_back(name);
  }
  count = 0;
  glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
  facts.compressedTextureFormats.resize(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, facts.compressedTextureFormats.data());
  facts.memoryMegabytes = MemoryMegabytes(facts);
  return facts;
}

void Context::Present() {
  if (!HasWindow()) {
    // Nothing swaps a surface that nobody sees, so the frame goes to the driver here. Until it does, the driver holds
    // on to the commands of every frame and to the storage that they drew from, without end.
    glFlush();
    return;
  }
  if (drawsIntoWindow_) {
    SDL_GL_SwapWindow(window_);
    // What the window's framebuffer holds after a swap is undefined, so its picture is gone.
    ++screenGeneration_;
    return;
  }
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, screenWidth_, screenHeight_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  SDL_GL_SwapWindow(window_);
}

}  // namespace kiln::gl
