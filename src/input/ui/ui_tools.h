#pragma once

#include "kiln/kiln.h"

namespace kiln {
class Camera;
class Canvas;
class Image;
class Sprite;
}  // namespace kiln

namespace plumwick {

/// Where the UI root's template is, and the depth at which its camera draws.
struct GameConfigPath {
  static constexpr std::string_view UIROOT = "UI/UI Root";
  static constexpr int UICAMERADEPTH = 1;

  static void Describe(kiln::Class<GameConfigPath>& c);
};

/// Sets up the UI root, a canvas drawn by an orthographic camera of its own and kept across scene loads, and remembers
/// both for the components that read touches through that camera.
class UiTools {
 public:
  /// From `root`, or from a new copy of the built-in template when it is none. A root without a canvas, or a missing
  /// template, is logged as an error and changes nothing.
  static void SetUI(kiln::Ref<kiln::SceneObject> root);

  /// None before SetUI.
  static kiln::Ref<kiln::Camera> UICamera();
  static kiln::Ref<kiln::Canvas> UIRoot();

  /// A new active child of `parent` named after the sprite, with an image of its native size and a button, whose click
  /// calls `onClickMethod` when one is given.
  static kiln::Ref<kiln::SceneObject> AddButton(kiln::Ref<kiln::SceneObject> parent,
                                                std::shared_ptr<kiln::Sprite> sprite, kiln::Action onClickMethod);

  /// Adds an image of the sprite at its native size and names the object after it. `depth` is not used.
  static kiln::Ref<kiln::Image> AddSprite(kiln::Ref<kiln::SceneObject> object, std::shared_ptr<kiln::Sprite> sprite,
                                          int depth);

  /// The component of that class on the UI root's object.
  static kiln::Ref<kiln::Component> GetUIRootSrc(const kiln::ClassInfo* type);

  template <class T>
  static kiln::Ref<T> GetUIRootSrc() {
    return GetUIRootSrc(&kiln::ClassOf<T>()).template As<T>();
  }

  /// Finds nothing, whatever it is asked: kept for the scripts that call it.
  static kiln::Ref<kiln::Component> FindInParents(const kiln::ClassInfo* /*type*/,
                                                  kiln::Ref<kiln::SceneObject> /*object*/) {
    return nullptr;
  }
  template <class T>
  static kiln::Ref<T> FindInParents(kiln::Ref<kiln::SceneObject> /*object*/) {
    return nullptr;
  }

  /// Does nothing: kept for the scripts that call it.
  static void Broadcast(const std::string& /*functionName*/, const kiln::Value& /*paramValue*/) {}

  static void Describe(kiln::Class<UiTools>& c);
};

}  // namespace plumwick
