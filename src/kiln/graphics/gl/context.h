#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <string>

#include "kiln/graphics/gl/gpu_object.h"
#include "kiln/graphics/graphics_driver.h"

struct SDL_Window;

namespace kiln::gl {

/// The one graphics context of a run, made when something is first drawn: in a window if Screen::OpenWindow asked for
/// one, else on a surface that nobody sees. Everything is drawn into the screen's framebuffer. In a window of the
/// screen's size that is the window's own, shown as it is at the end of the frame; otherwise it is one of Kiln's, which
/// a window is given a copy of, so a window and a headless run draw and read the same way.
class Context {
 public:
  /// Makes the context if there is none. Throws when the driver cannot give OpenGL ES 3.
  static Context& Get();

  /// Null before the first drawing.
  static Context* Find();

  /// Makes the context in a window of that title. Throws when there is a context already, or no display.
  static void OpenWindow(const std::string& title, int width, int height);

  Context(const Context&) = delete;
  ~Context();

  bool HasWindow() const { return window_ != nullptr && isWindowed_; }
  SDL_Window* Window() const { return window_; }

  /// Tested by GpuObject: it expires with the context.
  std::weak_ptr<void> Life() const { return life_; }

  /// How many objects of a kind are alive on the graphics side, of those made through GpuObject.
  int Alive(GpuKind kind) const { return alive_[static_cast<int>(kind)]; }
  void CountCreated(GpuKind kind) { ++alive_[static_cast<int>(kind)]; }
  void CountDeleted(GpuKind kind) { --alive_[static_cast<int>(kind)]; }

  /// The framebuffer that stands for the screen, of the screen's size. It is transparent again after a change of size.
  GLuint ScreenFramebuffer();

  /// How often the screen's framebuffer has been made anew or lost its picture, as the window's own does when it is
  /// shown, so that a picture of an older one counts for nothing.
  int ScreenGeneration() const { return screenGeneration_; }

  /// Whether what is drawn next needs Kiln's own framebuffer for the screen, even in a window of its size: a copy of
  /// its depth is read in the middle of a frame, which the window's own may not give in the form it is asked for.
  void KeepOwnScreen(bool keeps) { keepsOwnScreen_ = keeps; }

  /// Ends the frame: shows the screen's framebuffer in the window, if there is one, and hands the frame to the driver.
  void Present();

  /// Asked of the driver at the first call.
  const GraphicsDriverFacts& DriverFacts();

 private:
  Context(const std::string* windowTitle, int width, int height);
  void FitScreen();
  bool CanDrawIntoWindow() const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool isWindowed_ = false;
  bool windowHasDepth_ = false;
  bool drawsIntoWindow_ = false;
  bool keepsOwnScreen_ = false;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  GLuint screenFramebuffer_ = 0;
  GLuint screenColor_ = 0;
  GLuint screenDepth_ = 0;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int screenGeneration_ = 0;
  std::array<int, kGpuKindCount> alive_{};
  std::unique_ptr<GraphicsDriverFacts> facts_;
};

}  // namespace kiln::gl
