/*
 * Sets up the canvas and camera that the UI is drawn with, and builds simple buttons and images in
 * code. SetUI comes first: it finds or creates the root, completes what the root lacks, and stores
 * canvas and camera in one shared state. UICamera, UIRoot and GetUIRootSrc read that state and
 * give nothing until SetUI has succeeded.
 */
#include "input/ui/ui_tools.h"

#include "kiln/assets/resources.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/textures/sprite.h"
#include "kiln/ui/canvas.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/controls/button.h"
#include "kiln/ui/image.h"

namespace plumwick {
namespace {

constexpr std::string_view kCameraName = "UI Camra";
constexpr float kCameraDistance = 100;
constexpr float kCameraSize = 5;
constexpr float kCameraNear = 0.1f;
constexpr float kCameraFar = 500;
constexpr float kScalerMatch = 0.5f;

struct UiRootState {
  kiln::Ref<kiln::Canvas> uiRoot;
  kiln::Ref<kiln::Camera> uiCamera;
};

UiRootState& State() { return kiln::Service<UiRootState>(); }

kiln::Ref<kiln::Camera> MakeCamera(kiln::SceneObject& canvasObject) {
  const kiln::Ref<kiln::SceneObject> holder =
      kiln::SceneObject::Create(std::string(kCameraName), &canvasObject.GetTransform());
  kiln::Transform& place = holder->GetTransform();
  // The 1 is the w part, which comes first, so this is no rotation: the camera looks along the
  // canvas's own z axis.
  place.SetLocalRotation(kiln::Quaternion(1, 0, 0, 0));
  place.SetLocalScale(kiln::Vector3(1));
  place.SetLocalPosition({0, 0, -kCameraDistance});
  return holder->AddComponent<kiln::Camera>([](kiln::Camera& camera) {
    // The mask has one bit for each layer: were "UI" layer 5, it would be 32, and this camera
    // would draw that layer alone.
    camera.cullingMask = 1 << kiln::LayerFromName("UI");
    camera.depth = GameConfigPath::UICAMERADEPTH;
    camera.clearFlags = kiln::ClearFlags::kDepth;
    camera.orthographic = true;
    camera.orthographicSize = kCameraSize;
    camera.nearClipPlane = kCameraNear;
    camera.farClipPlane = kCameraFar;
  });
}

}  // namespace

// A null root is replaced by an instance of the template. Failing to find the template or a canvas
// logs an error and returns before the shared state is written, so an earlier root stays in use.
void UiTools::SetUI(kiln::Ref<kiln::SceneObject> root) {
  if (!root) {
    kiln::LogWarning("警告！ UI Root没找到！！！ 将会自动创建");
    const kiln::Ref<kiln::SceneObject> original = kiln::Resources::Load<kiln::SceneObject>(GameConfigPath::UIROOT);
    if (!original) {
      kiln::LogError("The UI root's template \"{}\" is missing", GameConfigPath::UIROOT);
      return;
    }
    root = kiln::Instantiate(*original);
  }
  const kiln::Ref<kiln::Canvas> canvas = root->GetComponent<kiln::Canvas>();
  if (!canvas) {
    kiln::LogError("{} has no canvas to be the UI root", root->Name());
    return;
  }
  canvas->mode = kiln::CanvasMode::kCamera;
  canvas->pixelPerfect = false;
  kiln::SceneObject& holder = canvas->Object();
  kiln::Ref<kiln::Camera> camera = holder.GetComponentInChildren<kiln::Camera>(true);
  // A camera already under the root is kept with its own settings; the constants above apply only
  // to one made here. The scaler below follows the same rule.
  if (!camera) camera = MakeCamera(holder);
  if (!holder.GetComponent<kiln::CanvasScaler>()) {
    holder.AddComponent<kiln::CanvasScaler>([](kiln::CanvasScaler& scaler) {
      scaler.mode = kiln::ScaleMode::kWithScreen;
      scaler.scaleFactor = 1;
      scaler.screenMatch = kiln::ScreenMatch::kWidthOrHeight;
      scaler.matchWidthOrHeight = kScalerMatch;
    });
  }
  holder.KeepAcrossScenes();
  // Canvas and camera are replaced together, so readers don't get the canvas of one root with the
  // camera of another.
  State() = {canvas, camera};
}

kiln::Ref<kiln::Camera> UiTools::UICamera() { return State().uiCamera; }

kiln::Ref<kiln::Canvas> UiTools::UIRoot() { return State().uiRoot; }

kiln::Ref<kiln::SceneObject> UiTools::AddButton(kiln::Ref<kiln::SceneObject> parent,
                                                std::shared_ptr<kiln::Sprite> sprite, kiln::Action onClickMethod) {
  const kiln::Ref<kiln::SceneObject> object =
      kiln::SceneObject::Create(sprite ? sprite->name : "Button", parent ? &parent->GetTransform() : nullptr);
  // The object stays inactive while it is put together, so it becomes active only with its image,
  // button and click action in place.
  object->SetActive(false);
  AddSprite(object, sprite, 0);
  const kiln::Ref<kiln::Button> button = object->AddComponent<kiln::Button>();
  if (onClickMethod) button->onClick.Add(onClickMethod);
  object->SetActive(true);
  return object;
}

// A null object throws, but a null sprite is accepted: the image is added without one and the
// object keeps its name. The depth has no effect.
kiln::Ref<kiln::Image> UiTools::AddSprite(kiln::Ref<kiln::SceneObject> object, std::shared_ptr<kiln::Sprite> sprite,
                                          int /*depth*/) {
  if (!object) throw kiln::Error("UiTools.AddSprite needs an object");
  const kiln::Ref<kiln::Image> image = object->AddComponent<kiln::Image>();
  image->sprite = sprite;
  if (sprite) object->SetName(sprite->name);
  // Comes after the sprite is assigned, since the native size is taken from it.
  image->SetNativeSize();
  return image;
}

// Looks on the root canvas's own object, not on its children, and gives null when there is no root
// or no type.
kiln::Ref<kiln::Component> UiTools::GetUIRootSrc(const kiln::ClassInfo* type) {
  const kiln::Ref<kiln::Canvas> root = State().uiRoot;
  if (!root || !type) return nullptr;
  return root->Object().GetComponent(*type);
}

void GameConfigPath::Describe(kiln::Class<GameConfigPath>& c) {
  c.StaticProperty(
       "UIROOT", +[] { return std::string(UIROOT); })
      .StaticProperty(
          "UICAMERADEPTH", +[] { return UICAMERADEPTH; });
}

void UiTools::Describe(kiln::Class<UiTools>& c) {
  using Find = kiln::Ref<kiln::Component> (*)(const kiln::ClassInfo*);
  using FindAbove = kiln::Ref<kiln::Component> (*)(const kiln::ClassInfo*, kiln::Ref<kiln::SceneObject>);
  // The casts choose one overload of GetUIRootSrc and of FindInParents, whose names alone would be
  // ambiguous here.
  c.Static("SetUI", &UiTools::SetUI)
      .Names({"root"})
      .Static("UICamera", &UiTools::UICamera)
      .Static("AddButton", &UiTools::AddButton)
      .Names({"parent", "sprite", "onClickMethod"})
      .Static("AddSprite", &UiTools::AddSprite)
      .Names({"object", "sprite", "depth"})
      .Static("GetUIRootSrc", static_cast<Find>(&UiTools::GetUIRootSrc))
      .Names({"type"})
      .GivesTheClassAsked()
      .Static("FindInParents", static_cast<FindAbove>(&UiTools::FindInParents))
      .Names({"type", "object"})
      .Static("Broadcast", &UiTools::Broadcast)
      .Names({"functionName", "paramValue"});
}

KILN_CLASS(GameConfigPath);
KILN_CLASS(UiTools);

}  // namespace plumwick
