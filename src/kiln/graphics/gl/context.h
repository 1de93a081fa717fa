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
/// one, else on a surface that nobody sees. Everything is drawn into the screen's own framebuffer, which a window shows
/// at the end of the frame, so a window and a headless run take the same path.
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

  /// How often the screen's framebuffer has been made anew, so that a picture of an older one counts for nothing.
  int ScreenGeneration() const { return screenGeneration_; }

  /// Ends the frame: shows the screen's framebuffer in the window, if there is one, and hands the frame to the driver.
  void Present();

  /// Asked of the driver at the first call.
  const GraphicsDriverFacts& DriverFacts();

 private:
  Context(const std::string* windowTitle, int width, int height);
  void FitScreen();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool isWindowed_ = false;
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
