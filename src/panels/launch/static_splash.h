#pragma once

#include "kiln/kiln.h"

namespace kiln {
class Texture;
}

namespace plumwick {

/// A still launch picture over everything the app draws, from Show until Hide fades it out: one object that survives
/// scene loads, with its own camera drawn after all others and a quad that covers the view with "Default-Landscape" or
/// "Default-Portrait" from a folder of the shipped data. At most one is shown at a time; a hidden one may still fade.
class StaticSplash : public kiln::Component {
 public:
  static constexpr char kObjectName[] = "__StaticSplash__";
  static constexpr float kCameraDepth = 99;
  /// How long a packed picture may take to load, on the main thread, in real seconds.
  static constexpr double kPackedLoadSeconds = 3;

  kiln::Ref<kiln::SceneObject> mSplashQuad;

  /// Puts the splash up at once, in this frame.
  static void Show(const std::string& splashPath);
  static void Hide();

  void Fadeout();
  std::shared_ptr<kiln::Texture> LoadSplashTexture() const;

  static void Describe(kiln::Class<StaticSplash>& c);

 private:
  struct Shown {
    kiln::Ref<StaticSplash> sLastStaticSplash;
    std::string sLastSplashPath;
  };
  static Shown& State();

  void OnCreate() override;
};

}  // namespace plumwick
