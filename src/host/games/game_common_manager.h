#pragma once

#include "core/component_singleton.h"

namespace plumwick {

/// Runs the main app's common modules in the sub-game's host, and takes the app from a sub-game back to its main
/// scene.
class GameCommonManager : public ComponentSingleton<GameCommonManager> {
 public:
  static constexpr char kMainScene[] = "MainApp_MainScene";
  static constexpr char kSubGameRoot[] = "_PMLibrarySubGameKiln_";

  void InitGlobalCommon();
  void InitConfigCodeCommon();
  void InitHelperCommon();
  void InitPageCommon();

  /// The quitted game's environment stays alive, and goes on ticking, until the next start replaces it.
  void QuitGame();

  static void Describe(kiln::Class<GameCommonManager>& c);
};

}  // namespace plumwick
