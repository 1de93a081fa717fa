#pragma once

#include <vector>

#include "core/settings/setting_asset.h"
#include "kiln/kiln.h"

namespace plumwick {

/// A switch without a control: a tester taps a fixed sequence of points on the screen's border, and each time the whole
/// sequence has been tapped in order the switch flips and tells its subscribers. Switches know nothing of each other,
/// and each watches every tap.
class RuntimeDebug : public kiln::Component {
 public:
  /// A point on the screen's border, from the bottom left with y up.
  using CommandPosEnum = plumwick::CommandPosEnum;

  /// The part of the screen's width that a tap may be away from its point.
  float areaRatio = 0.1f;
  std::vector<CommandPosEnum> CommandPositions;
  kiln::Event<bool> OnEnableStateChanged;
  /// Fixed on the first frame: turning the screen keeps it.
  int32_t areaInPixel = 0;
  int32_t currentInx = 0;
  bool IsSomethingEnabled = false;

  /// A switch on an object of its own, kept across scenes until the app ends. The same name twice makes two switches.
  static void CreateRuntimeCommand(const std::string& name, std::vector<CommandPosEnum> positions,
                                   kiln::Callback<void(bool)> onEnableStateChanged);

  /// Adds one more subscriber.
  void SetOnEnableStateChangedCallback(kiln::Callback<void(bool)> callback);

  /// Whether the pointer is now within `areaInPixel` of the point of `pos`.
  bool ValidateClickPos(CommandPosEnum pos) const;

  static void Describe(kiln::Class<RuntimeDebug>& c);

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;

  void Flip();
};

}  // namespace plumwick
