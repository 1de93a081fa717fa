/*
 * Answers whether the pointer is over the UI, from a flag that scripts can set and from the event
 * system. The flag is asked first, and the event system only when it is off. It is shared by all
 * callers and stays as it is until set again.
 */
#include "input/colliders/input_tool.h"

#include "kiln/input/event_system.h"
#include "kiln/input/input.h"

namespace plumwick {
namespace {

struct InputToolState {
  bool isOnUI = false;
};

}  // namespace

bool InputTool::IsOnUI() { return kiln::Service<InputToolState>().isOnUI; }

void InputTool::SetOnUI(bool isOnUI) { kiln::Service<InputToolState>().isOnUI = isOnUI; }

bool InputTool::CheckMouseOnUI() { return IsOnUI() || CheckMouseOnUiCanvas(); }

bool InputTool::CheckMouseOnUiCanvas() {
  const std::span<const kiln::Touch> touches = kiln::Input::Touches();
  // Only the first touch counts: a second finger over the UI does not change the answer.
  return kiln::EventSystem::IsPointerOverObject(touches.empty() ? kiln::kMousePointer
                                                                : kiln::EventSystem::PointerIdOf(touches[0]));
}

void InputTool::Describe(kiln::Class<InputTool>& c) {
  c.StaticProperty("isOnUI", &InputTool::IsOnUI, &InputTool::SetOnUI)
      .Static("CheckMouseOnUI", &InputTool::CheckMouseOnUI)
      .Static("CheckMouseOnUiCanvas", &InputTool::CheckMouseOnUiCanvas);
}

KILN_CLASS(InputTool);

}  // namespace plumwick
