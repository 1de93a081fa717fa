/*
 * Hands each frame's touches to the finger reading with this component as its handler, so that
 * every callback raises the event of the same name, and registers those events and the UIObstacle
 * switch with the engine.
 */
#include "input/touch/pm_gesture_processor.h"

#include "input/ui/ui_tools.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/screen.h"
#include "kiln/physics/3d/physics.h"

namespace plumwick {

void PMGestureProcessor::OnUpdate() {
  const kiln::Ref<kiln::Camera> main = kiln::Camera::Main();
  const kiln::Vector2 view = main ? kiln::Vector2(main->PixelWidth(), main->PixelHeight()) : kiln::Screen::Size();
  // The UI camera is asked for at each test, so one set up later takes effect without a restart.
  // While there is none, nothing counts as an obstacle.
  const auto onObstacle = [](kiln::Vector2 position) {
    const kiln::Ref<kiln::Camera> camera = UiTools::UICamera();
    return camera && kiln::Physics::CastRay(camera->ScreenPointToRay(position)).has_value();
  };
  reading_.Read(view, UIObstacle ? std::function<bool(kiln::Vector2)>(onObstacle) : nullptr, *this);
}

void PMGestureProcessor::Describe(kiln::Class<PMGestureProcessor>& c) {
  c.Event("onSingleTouchBegin", &PMGestureProcessor::onSingleTouchBegin)
      .Event("onSingleMoving", &PMGestureProcessor::onSingleMoving)
      .Event("onSingleTouchEnd", &PMGestureProcessor::onSingleTouchEnd)
      .Event("onDoubleTouchBegin", &PMGestureProcessor::onDoubleTouchBegin)
      .Event("onDoubleMoving", &PMGestureProcessor::onDoubleMoving)
      .Event("onDoubleTouchEnd", &PMGestureProcessor::onDoubleTouchEnd)
      .Field("UIObstacle", &PMGestureProcessor::UIObstacle, kSaved | kScript);
}

KILN_CLASS(PMGestureProcessor);

}  // namespace plumwick
