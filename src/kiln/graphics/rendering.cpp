/*
 * Draws a frame: the cameras by depth, then the overlay, with the result shown in a later frame
 * step. Gather asks the renderers and then the added sources to fill one camera's queue, and
 * DrawOverlay does the like for the overlay sources. Renderers stay in the order in which they
 * were added, and a removed one leaves a null until a gathering begins, so that callbacks can
 * change the list while it is walked. PaintScreen notes which screen it painted, from which
 * HasPaintedScreen tells whether that picture still holds.
 */
#include "kiln/graphics/rendering.h"

#include "kiln/graphics/gl/device.h"
#include "kiln/graphics/pipeline.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/engine.h"
#include "kiln/system/error.h"
#include "kiln/system/log.h"

namespace kiln {
namespace {

constexpr std::string_view kDefaultLayer = "Default";

}  // namespace

Pipeline& Pipeline::Get() { return Service<Pipeline>(); }

// Making the service is what puts drawing into the frame, so a program that never asks for it runs
// neither step.
Pipeline::Pipeline() {
  AddFrameStep(Phase::kCameras, [this] { RenderFrame(); });
  AddFrameStep(Phase::kPresent, [this] {
    // Only a frame that was painted is presented. The flag is cleared even without a context, so
    // that it cannot carry over into the next frame.
    if (gl::Context* context = gl::Context::Find(); context && isPaintedThisFrame_) context->Present();
    isPaintedThisFrame_ = false;
  });
}

Pipeline::~Pipeline() = default;

// A picture stops counting once the context's screen generation or the screen's size differs from
// what PaintScreen noted.
bool Pipeline::HasPaintedScreen() const {
  const gl::Context* context = gl::Context::Find();
  return hasPicture_ && context && context->ScreenGeneration() == pictureGeneration_ && pictureSize_ == Screen::Size();
}

void Pipeline::Add(Renderer& renderer) {
  renderer.placeInPipeline_ = renderers_.size();
  renderers_.push_back(&renderer);
}

void Pipeline::Remove(Renderer& renderer) {
  const size_t place = renderer.placeInPipeline_;
  // The stored place spares a search. It is checked against the list because a renderer that was
  // not added, or is already removed, may hold a place that is now another's or past the end.
  if (place >= renderers_.size() || renderers_[place] != &renderer) return;
  // The gap is closed before the next gathering, keeping the others in order: things that tie are drawn in the order
  // in which they were enabled, and must not trade places because a third has gone.
  renderers_[place] = nullptr;
  hasGaps_ = true;
}

void Pipeline::CloseGaps() {
  if (!std::exchange(hasGaps_, false)) return;
  std::erase(renderers_, nullptr);
  // Erasing shifts what follows, so places are numbered again: with a gap at 1, the renderer at 2
  // now sits at 1. Remove would otherwise miss it.
  for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->placeInPipeline_ = i;
}

void Pipeline::Add(Camera& camera) { cameras_.push_back(&camera); }

void Pipeline::Remove(Camera& camera) { std::erase(cameras_, &camera); }

std::vector<Ref<Camera>> Pipeline::Cameras() const {
  std::vector<Camera*> sorted = cameras_;
  // Cameras of equal depth keep the order in which they were added. Sorting a copy leaves that
  // order intact for the next call.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return {sorted.begin(), sorted.end()};
}

void Pipeline::Gather(Camera& camera, DrawQueue& queue) {
  // Taken once, before any callback runs, so that everything the renderers add is ordered by one
  // and the same view.
  const Matrix4 view = camera.ViewMatrix();
  CloseGaps();
  // By index, and without closing gaps: a callback may enable or disable renderers.
  for (size_t i = 0; i < renderers_.size(); ++i) {
    if (!renderers_[i]) continue;
    Renderer& renderer = *renderers_[i];
    if (!renderer.Object().IsInLayers(camera.cullingMask)) continue;
    if (renderer.onWillRender.HasSubscribers()) {
      Guarded([&] { renderer.onWillRender.Raise(); });
      // The callback may have disabled or destroyed this renderer. Its slot is compared without
      // touching the object, which may be gone.
      if (renderers_[i] != &renderer) continue;
    }
    // Depth is that of the object's origin in the camera's space, not of the nearest point drawn,
    // so a large mesh sorts by its pivot.
    const DrawOrder order{SortingLayers::Rank(renderer.sortingLayerName), renderer.sortingOrder,
                          (view * Vector4(renderer.GetTransform().Position(), 1)).z};
    Guarded([&] { renderer.Submit(queue, order); });
  }
  for (size_t i = 0; i < sources.size(); ++i) Guarded([&] { sources[i](camera, queue); });
}

// Queues are lent like a stack, so that a drawing begun inside another has its own: with one in
// use, the second is lent, and made first if need be. Give each back, last lent first, or a later
// borrower clears one that is still being filled.
DrawQueue& Pipeline::BorrowQueue() {
  if (queuesInUse_ == queues_.size()) queues_.emplace_back();
  DrawQueue& queue = queues_[queuesInUse_++];
  queue.Clear();
  return queue;
}

void Pipeline::GiveBackQueue() { --queuesInUse_; }

void Pipeline::RenderFrame() {
  const bool paintsScreen = IsScreenPainted();
  if (paintsScreen) {
    PaintScreen();
  } else {
    // The scene moves on without the screen, so an earlier picture must not pass for this frame's.
    hasPicture_ = false;
    for (const Ref<Camera>& camera : Cameras()) {
      if (camera && camera->targetTexture) camera->Render();
    }
  }
  // Leaves the cameras' matrices behind: what is drawn next finds the active render texture, or
  // the screen, with 0 to 1 spanning each side and (0.5, 0.5) in the middle.
  gl::UseTarget(RenderTexture::Active());
  gl::CurrentTarget().view = Matrix4(1);
  gl::CurrentTarget().projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
}

void Pipeline::PaintScreen() {
  const std::vector<Ref<Camera>> cameras = Cameras();
  gl::Context::Get().KeepOwnScreen(std::ranges::any_of(cameras, [](const Ref<Camera>& camera) {
    return camera && !camera->targetTexture && camera->makesDepthTexture;
  }));
  gl::UseTarget(nullptr);
  // What is not drawn is black, unless the first camera wipes the whole screen anyway.
  const auto coversScreen = [](const Camera& camera) {
    // A camera whose rectangle is {0, 0, 0.5, 1} leaves the right half unwiped and so does not
    // count.
    return !camera.targetTexture && camera.clearFlags == ClearFlags::kColor && camera.rect == Rect{0, 0, 1, 1};
  };
  if (cameras.empty() || !coversScreen(*cameras.front())) gl::Clear(Color::Black(), true, true);
  for (const Ref<Camera>& camera : cameras) {
    // Tested again here, since callbacks run by an earlier camera may have destroyed this one.
    if (camera) camera->Render();
  }
  DrawOverlay();
  isPaintedThisFrame_ = hasPicture_ = true;
  pictureGeneration_ = gl::Context::Get().ScreenGeneration();
  pictureSize_ = Screen::Size();
}

void Pipeline::DrawOverlay() {
  if (overlaySources.empty()) return;
  DrawQueue& queue = BorrowQueue();
  for (size_t i = 0; i < overlaySources.size(); ++i) Guarded([&] { overlaySources[i](queue); });
  gl::UseTarget(nullptr);
  gl::Target& target = gl::CurrentTarget();
  target.view = Matrix4(1);
  // One unit is one pixel: on a screen of 1280 x 720, (1280, 720) is the top right corner.
  target.projection = glm::ortho(0.0f, Screen::Size().x, 0.0f, Screen::Size().y, -1.0f, 1.0f);
  target.usesDepth = false;
  // No colour is given, so the cameras' picture stays underneath.
  gl::Clear(std::nullopt, true, true);
  queue.Sort();
  queue.DrawOpaque();
  queue.DrawTransparent();
  // The target is shared with later drawing, which expects depth to be in use.
  target.usesDepth = true;
  GiveBackQueue();
}

// Copies the current target's depth into a texture that shaders can read, and returns its name, or
// 0 if the target has no depth. The texture belongs to the pipeline and is used again, so its
// contents hold only until the next call.
unsigned Pipeline::CopyDepth() {
  gl::Target& target = gl::CurrentTarget();
  if (!target.hasDepth) return 0;
  if (!depthTexture_ || depthWidth_ != target.width || depthHeight_ != target.height) {
    GLuint names[2] = {};
    glGenTextures(1, &names[0]);
    depthTexture_ = gl::GpuObject(names[0], gl::GpuKind::kTexture);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    // A depth blit needs the same depth and stencil format on both sides, so this must match the
    // format of the targets it copies from.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, target.width, target.height, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &names[1]);
    depthFramebuffer_ = gl::GpuObject(names[1], gl::GpuKind::kFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, names[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, names[0], 0);
    depthWidth_ = target.width;
    depthHeight_ = target.height;
  }
  // Making the texture may have left another framebuffer bound. The target is bound again so that
  // its name can be read back as the source of the blit.
  gl::BindTarget();
  GLint source = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &source);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(source));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFramebuffer_.Name());
  // The scissor would cut the blit as it cuts drawing.
  glDisable(GL_SCISSOR_TEST);
  const PixelRect& v = target.viewport;
  // Only the viewport is copied, to the same place, so positions in the target and in the texture
  // agree. Depth can be blitted with GL_NEAREST only.
  glBlitFramebuffer(v.x, v.y, v.x + v.width, v.y + v.height, v.x, v.y, v.x + v.width, v.y + v.height,
                    GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  gl::BindTarget();
  return depthTexture_.Name();
}

namespace Rendering {

// Nothing here takes a source away again, so whatever it captures must live as long as cameras may
// render.
void AddSource(std::function<void(Camera&, DrawQueue&)> source) {
  Pipeline::Get().sources.push_back(std::move(source));
}

void AddOverlaySource(std::function<void(DrawQueue&)> source) {
  Pipeline::Get().overlaySources.push_back(std::move(source));
}

int64_t DrawCallCount() { return gl::DrawCalls(); }
int64_t MeshUploadCount() { return gl::MeshUploads(); }

}  // namespace Rendering

namespace SortingLayers {

int Rank(std::string_view name) {
  if (name.empty() || name == kDefaultLayer) return 0;
  const auto& layers = Pipeline::Get().sortingLayers;
  const auto found = std::find(layers.begin(), layers.end(), name.empty() ? kDefaultLayer : name);
  if (found == layers.end()) return 0;
  const auto standard = std::find(layers.begin(), layers.end(), kDefaultLayer);
  // The rank is the distance from "Default": with "Background", "Default", "Foreground", "UI" and
  // "Top", "Background" is -1 and "Top" is 3. Define sees to it that there is a "Default" to
  // measure from.
  return static_cast<int>(found - standard);
}

// Checked before anything is stored, so a refused list leaves the old one in force. Gather looks
// ranks up by name each time, so a new order counts from the next gathering.
void Define(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), kDefaultLayer) == names.end()) {
    throw Error("the sorting layers must include \"Default\"");
  }
  Pipeline::Get().sortingLayers = std::move(names);
}

static void Describe(Namespace& n) {
  n.Static("Rank", [](std::string name) { return Rank(name); })
      .Names({"name"})
      .Static("Define", &Define)
      .Names({"names"});
}

}  // namespace SortingLayers

KILN_NAMESPACE(SortingLayers, SortingLayers::Describe);

}  // namespace kiln
