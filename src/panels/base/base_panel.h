#pragma once

#include "kiln/kiln.h"
#include "kiln/ui/graphic.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {

/// The popup panels' common behaviour: the body grows in from an origin (the button that asked for the panel, or none),
/// shrinks back to it on close, and the panel then destroys itself. A modal mask swallows touches while the panel
/// moves. A panel closes once: later taps of its close buttons and later calls of Close are ignored, and OnClosed is
/// raised once, just before the panel object is destroyed.
///
/// A subclass adds its set-up by overriding SetupRoutine and then running the base's to its end.
class BasePanel : public kiln::Component {
 public:
  static constexpr float kOpenSeconds = 0.5f;
  static constexpr float kCloseSeconds = 0.2f;
  static constexpr kiln::Vector2 kRestingPosition{0, 20};

  kiln::Ref<kiln::UiRect> container;
  kiln::Ref<kiln::UiRect> maskLayer;
  kiln::Ref<kiln::UiRect> maskLoadingLayer;
  kiln::Ref<kiln::Graphic> closeBtn;
  kiln::Action OnOpened;
  kiln::Action OnClosed;

  /// Shrinks the panel toward its origin and destroys it.
  void Close();

  /// Whether its close has begun.
  bool IsClosing() const { return isClosing_; }

  static void Describe(kiln::Class<BasePanel>& c);

 protected:
  kiln::Ref<kiln::Transform> mOrigin;

  /// Starts the open animation from `target`, or in place for none.
  void Open(kiln::Ref<kiln::Transform> target);
  void ChangeMask(bool isOpen, bool isShowLoading);

  /// Plays a built-in clip on the panel's own sound source; dropped while that one still plays.
  void PlaySound(const std::string& clipName);

  /// Run once when the panel first becomes active. Wires the close button.
  virtual kiln::Routine SetupRoutine();

  /// Called once the body has grown in and DoBtnActions has finished.
  virtual void OnOpenReady() {}

  /// Run after the body has grown in.
  virtual kiln::Routine DoBtnActions();

 private:
  void OnFirstFrame() override { StartRoutine(SetupRoutine()); }
  void OnCloseButton();
  void CloseToward(kiln::Ref<kiln::Transform> target);
  kiln::Routine OpenRoutine(kiln::Ref<kiln::Transform> target);
  kiln::Routine CloseRoutine(kiln::Ref<kiln::Transform> target);

  kiln::RoutineHandle opening_;
  bool isClosing_ = false;
};

}  // namespace plumwick
