/*
 * Holds the screen's size, safe area and density, with or without a window, and tells listeners
 * when the size or safe area changes. A size comes either from SetSize, which also resizes the
 * window, or from the window itself; both end in TakeSize. OpenWindow adds a frame step that
 * empties the window's event queue and passes on input, pausing, focus and quitting. Capture reads
 * the picture that the Pipeline last painted, or has it paint one first.
 */
#include "kiln/graphics/screen.h"

#include <SDL.h>

#include "kiln/graphics/gl/context.h"
#include "kiln/graphics/gl/device.h"
#include "kiln/graphics/pipeline.h"
#include "kiln/graphics/window_input.h"
#include "kiln/object/engine.h"
#include "kiln/system/application.h"
#include "kiln/system/error.h"
#include "kiln/system/files.h"

namespace kiln {
namespace {

constexpr int kHeadlessWidth = 1280;
constexpr int kHeadlessHeight = 720;

struct ScreenState {
  int width = kHeadlessWidth;
  int height = kHeadlessHeight;
  std::optional<Rect> safeArea;
  float dpi = 0;
  // Matters only without a window, since a screen with one is painted regardless.
  bool isWatched = true;
  Event<> changed;
};

ScreenState& State() { return Service<ScreenState>(); }

/// Sets the size without asking the window, which is where the size came from.
void TakeSize(int width, int height) {
  Pixels::CheckSize(width, height);
  ScreenState& state = State();
  // The window reports a size that SetSize has already taken; that echo ends here and raises no
  // second event.
  if (state.width == width && state.height == height) return;
  state.width = width;
  state.height = height;
  // The safe area was measured on the old size, so the whole screen counts until it is set again.
  // Listeners are called last and find the new state.
  state.safeArea.reset();
  state.changed.Raise();
}

/// What the window tells: its size, its minimising, its focus and its closing.
void TakeWindowEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    TakeInputEvent(event);
    if (event.type == SDL_QUIT) {
      Application::Quit(0);
    } else if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int width = 0, height = 0;
          // The drawable size is in pixels, which on a dense display differs from the window's own
          // units. If a side is 0, the last size stands.
          SDL_GL_GetDrawableSize(gl::Context::Get().Window(), &width, &height);
          if (width > 0 && height > 0) TakeSize(width, height);
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          Application::SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          Application::SetPaused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Application::SetFocused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Application::SetFocused(false);
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

namespace Screen {

int Width() { return State().width; }
int Height() { return State().height; }
Vector2 Size() { return {State().width, State().height}; }

// A square screen counts as portrait.
Orientation GetOrientation() { return Width() > Height() ? Orientation::kLandscape : Orientation::kPortrait; }

Rect SafeArea() {
  const Rect whole{0, 0, Size().x, Size().y};
  if (!State().safeArea) return whole;
  const Rect& area = *State().safeArea;
  // Cut when read, not when set. On 1280 x 720, an area from (-10, 40) to (1390, 680) gives (0,
  // 40) to (1280, 680). The far corner is held to at least the near one, so an area wholly off the
  // screen comes out empty, not with negative sides.
  const Vector2 least = glm::clamp(area.Min(), whole.Min(), whole.Max());
  const Vector2 most = glm::clamp(area.Max(), least, whole.Max());
  return Rect::Between(least, most);
}

float Dpi() { return State().dpi; }

void SetSize(int width, int height) {
  // Checked before the window is touched, or a refused size would already have resized it.
  Pixels::CheckSize(width, height);
  if (gl::Context* context = gl::Context::Find(); context && context->HasWindow()) {
    SDL_SetWindowSize(context->Window(), width, height);
  }
  // Taken at once, so that callers read the new size without waiting for the window's event.
  TakeSize(width, height);
}

void SetOrientation(Orientation orientation) {
  // Swapping the sides cannot turn a square, so it is left alone. Otherwise 1280 x 720 becomes 720
  // x 1280.
  if (GetOrientation() != orientation && Width() != Height()) SetSize(Height(), Width());
}

void SetSafeArea(const Rect& area) {
  if (!IsFinite(area.Min()) || !IsFinite(area.Size())) throw Error("a safe area must be finite");
  State().safeArea = area;
  // Raised even if the area is the same as before.
  State().changed.Raise();
}

// Anything that is not a positive, finite number is stored as 0, which stands for unknown.
void SetDpi(float dpi) { State().dpi = std::isfinite(dpi) && dpi > 0 ? dpi : 0; }

Event<>& OnChanged() { return State().changed; }

void OpenWindow(const std::string& title) {
  gl::Context::OpenWindow(title, Width(), Height());
  Pipeline::Get();  // so that every frame is shown, even before anything is drawn
  int width = 0, height = 0;
  // The window may not have got the size it was asked for, so the real one is read back before the
  // first frame.
  SDL_GL_GetDrawableSize(gl::Context::Get().Window(), &width, &height);
  if (width > 0 && height > 0) TakeSize(width, height);
  AddFrameStep(Phase::kMessages, &TakeWindowEvents);
}

bool HasWindow() {
  const gl::Context* context = gl::Context::Find();
  return context && context->HasWindow();
}

void SetTyping(bool isTyping) {
  if (!HasWindow()) return;
  if (isTyping) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void SetWatched(bool isWatched) { State().isWatched = isWatched; }

Pixels Capture() {
  Pipeline& pipeline = Pipeline::Get();
  // A picture is used again only if the screen is being painted and the Pipeline's last one still
  // fits it. An unwatched screen is thus painted for each capture.
  if (!IsScreenPainted() || !pipeline.HasPaintedScreen()) pipeline.PaintScreen();
  Pixels pixels = gl::ReadTarget(nullptr, {0, 0, Width(), Height()});
  pixels.MakeOpaque();
  return pixels;
}

// The picture is encoded in full before the file is touched, so a failed capture or encoding
// leaves an existing file as it was.
void SaveScreenshot(const std::string& file) { ReplaceFile(file, Capture().EncodePng()); }

static void Describe(Namespace& n) {
  n.StaticProperty("width", &Width)
      .StaticProperty("height", &Height)
      .StaticProperty("safeArea", &SafeArea)
      .StaticProperty("dpi", &Dpi)
      .StaticProperty("orientation", &GetOrientation, &SetOrientation)
      .Static("SetResolution", [](int width, int height) { SetSize(width, height); })
      .Names({"width", "height"})
      .Static("CaptureScreenshot", [](std::string file) { SaveScreenshot(file); })
      .Names({"file"})
      .StaticField("onChanged", &OnChanged);
}

}  // namespace Screen

bool IsScreenPainted() { return State().isWatched || Screen::HasWindow(); }

KILN_NAMESPACE(Screen, Screen::Describe);
KILN_ENUM(Orientation, kPortrait, kLandscape);

}  // namespace kiln
