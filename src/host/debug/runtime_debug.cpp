#include "host/debug/runtime_debug.h"

#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"

namespace plumwick {
namespace {

using Region = RuntimeDebug::CommandPosEnum;

/// Where each region's point lies, as parts of the screen's width and height.
constexpr kiln::Vector2 kRegionPoints[] = {{0, 1}, {0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0.5f}};

}  // namespace

void RuntimeDebug::CreateRuntimeCommand(const std::string& name, std::vector<CommandPosEnum> positions,
                                        kiln::Callback<void(bool)> onEnableStateChanged) {
  const kiln::Ref<kiln::SceneObject> object = kiln::SceneObject::Create(name);
  RuntimeDebug& debug = *object->AddComponent<RuntimeDebug>();
  debug.CommandPositions = std::move(positions);
  debug.SetOnEnableStateChangedCallback(std::move(onEnableStateChanged));
}

void RuntimeDebug::SetOnEnableStateChangedCallback(kiln::Callback<void(bool)> callback) {
  OnEnableStateChanged.Add(callback);
}

bool RuntimeDebug::ValidateClickPos(CommandPosEnum pos) const {
  const auto index = static_cast<size_t>(pos);
  if (index >= std::size(kRegionPoints)) return false;
  const kiln::Vector2 point = kRegionPoints[index] * kiln::Screen::Size();
  return glm::distance(kiln::Input::PointerPosition(), point) <= static_cast<float>(areaInPixel);
}

void RuntimeDebug::OnFirstFrame() {
  Object().KeepAcrossScenes();
  areaInPixel = static_cast<int32_t>(static_cast<float>(kiln::Screen::Width()) * areaRatio);
}

void RuntimeDebug::OnUpdate() {
  if (CommandPositions.empty()) return;
  // A completed sequence takes effect in the frame after its last tap.
  if (currentInx >= static_cast<int32_t>(CommandPositions.size())) Flip();
  if (!kiln::Input::PointerWentDown()) return;
  if (ValidateClickPos(CommandPositions[currentInx])) {
    kiln::LogInfo("Passed: {}{}", Object().Name(), currentInx);
    ++currentInx;
  } else {
    currentInx = 0;
  }
}

void RuntimeDebug::Flip() {
  currentInx = 0;
  const bool flipped = IsSomethingEnabled = !IsSomethingEnabled;
  if (OnEnableStateChanged.HasSubscribers()) OnEnableStateChanged.Raise(flipped);
  // A subscriber that could not follow has set the state back.
  if (IsSomethingEnabled != flipped) {
    kiln::LogWarning("Failed: {}enabled stays {}", Object().Name(), IsSomethingEnabled ? "True" : "False");
    return;
  }
  kiln::LogWarning("Succeed: {}enabled {}", Object().Name(), IsSomethingEnabled ? "True" : "False");
}

void RuntimeDebug::Describe(kiln::Class<RuntimeDebug>& c) {
  c.Field("areaRatio", &RuntimeDebug::areaRatio, kSaved | kScript)
      .Field("CommandPositions", &RuntimeDebug::CommandPositions, kSaved | kScript)
      .Event("OnEnableStateChanged", &RuntimeDebug::OnEnableStateChanged)
      .Field("areaInPixel", &RuntimeDebug::areaInPixel)
      .Field("currentInx", &RuntimeDebug::currentInx)
      .Field("IsSomethingEnabled", &RuntimeDebug::IsSomethingEnabled)
      .Static("CreateRuntimeCommand", &RuntimeDebug::CreateRuntimeCommand)
      .Names({"name", "positions", "onEnableStateChanged"})
      .Method("SetOnEnableStateChangedCallback", &RuntimeDebug::SetOnEnableStateChangedCallback)
      .Names({"callback"})
      .Method("ValidateClickPos", &RuntimeDebug::ValidateClickPos)
      .Names({"pos"});
}

KILN_CLASS(RuntimeDebug);

}  // namespace plumwick
