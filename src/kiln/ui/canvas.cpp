/*
 * Keeps the enabled canvases in a list and, once a frame, fits the roots, runs their layout
 * listeners and walks each root's tree into a flat list of items. A fingerprint of that list
 * decides whether the root's meshes are rebuilt or kept. Cameras and the overlay then queue the
 * finished meshes, reading the sorting at that moment. Pointer hits come from a second walk in the
 * same tree order, reversed so that the front comes first. The fit must precede the item walk,
 * which reads the world matrices and scale factor that the fit sets.
 */
#include "kiln/ui/canvas.h"

#include "kiln/graphics/camera.h"
#include "kiln/graphics/draw_queue.h"
#include "kiln/graphics/rendering.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/engine.h"
#include "kiln/reflect/class.h"
#include "kiln/system/log.h"
#include "kiln/ui/canvas_group.h"
#include "kiln/ui/canvas_scaler.h"
#include "kiln/ui/graphic.h"
#include "kiln/ui/layout_listener.h"
#include "kiln/ui/mask.h"

namespace kiln {
namespace {

/// What a canvas draws, in order, as a walk of its tree finds it.
struct Item {
  // A mask yields an opening and a closing item around those of its children, to raise the stencil
  // and lower it again.
  enum class Kind : uint8_t { kGraphic, kMaskOpen, kMaskClose };

  Kind kind;
  bool writesColor;
  uint8_t maskDepth;  ///< How many masks enclose it.
  uint8_t layer;      ///< Which canvas sorts it: the root's, or one under it with its own sorting.
  Handle graphic;     ///< None for a mask that is only a rectangle.
  Handle rect;
  Matrix4 localToWorld;
  Color color;  ///< The graphic's.
  Color tint;   ///< Its tint, with the alpha of its groups.
  uint32_t meshVersion;
  float pixelsPerUnit;
};

/// Masks nest, and each needs a stencil value of its own.
constexpr int kDeepestMasks = 255;
// Item::layer is a uint8_t. The root is 0, so up to 254 more canvases get numbers of their own;
// any further one is drawn in the layer around it and stays inside the masks above it.
constexpr int kMostSortedCanvases = 255;

}  // namespace

/// One canvas's drawing in one place of the order: a mesh whose parts each have a style.
struct CanvasLayer {
  // If it is gone by the time of drawing, the root's sorting serves instead.
  Ref<Canvas> canvas;
  // Part i of the mesh is drawn with styles[i], so both must grow together.
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  std::vector<DrawStyle> styles;

  // What the styles point to, kept alive until the next build.
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Texture>> textures;
};

// What a canvas keeps between frames. A canvas inside another owns one too, but is drawn through
// the batch of its root.
class CanvasBatch {
 public:
  std::vector<CanvasLayer> layers;
  // Fingerprint of the survey that the layers were last built from.
  Fingerprint built;
  int rebuildCount = 0;

  /// The components under the canvas that lay things out, as of a version of the tree.
  std::vector<Ref<Component>> listeners;
  uint64_t listenersTreeVersion = 0;
};

/// Fits, lays out and puts together every root canvas once a frame, and hands them to the cameras and the overlay.
class CanvasSystem {
 public:
  // The callbacks hold `this`, so the system must stay at its address while they are registered. A
  // null camera stands for the overlay.
  CanvasSystem() {
    AddFrameStep(Phase::kLayout, [this] { Layout(); });
    Rendering::AddSource([this](Camera& camera, DrawQueue& queue) { Submit(&camera, queue); });
    Rendering::AddOverlaySource([this](DrawQueue& queue) { Submit(nullptr, queue); });
  }

  // Holds nested canvases as well, since one becomes a root when those above it are disabled.
  std::vector<Ref<Canvas>> canvases;

  /// The root canvases that are enabled.
  std::vector<Ref<Canvas>> Roots() const {
    std::vector<Ref<Canvas>> roots;
    for (const Ref<Canvas>& canvas : canvases) {
      if (canvas && canvas->IsActiveAndEnabled() && &canvas->Root() == canvas.Get()) roots.push_back(canvas);
    }
    return roots;
  }

  // Lists what is to be drawn, back to front, and fills `layers` with the canvases that
  // Item::layer indexes. Build needs that same list.
  static std::vector<Item> Survey(Canvas& root, std::vector<Ref<Canvas>>& layers);
  static void Build(Canvas& root, const std::vector<Item>& items, const std::vector<Ref<Canvas>>& layers);

 private:
  void Layout();
  void Submit(Camera* camera, DrawQueue& queue);
};

namespace {

CanvasSystem& System() { return Service<CanvasSystem>(); }

/// The first enabled one on the object, if any.
template <class T>
T* EnabledOn(const SceneObject& object) {
  for (Component* component : object.ComponentSpan()) {
    if (auto* match = dynamic_cast<T*>(component); match && component->IsEnabled()) return match;
  }
  return nullptr;
}

// Copied on the way down, so what an object changes reaches its children but not its siblings.
struct WalkState {
  float alpha = 1;
  int maskDepth = 0;
  int layer = 0;
  float pixelsPerUnit = 1;
  bool snaps = false;
};

// Visits a parent before its children, which puts children in front. A mask at depth 0 with one
// graphic under it gives an opening item at depth 0, the graphic at depth 1 and a closing item at
// depth 0.
void Walk(Transform& at, const WalkState& from, std::vector<Item>& items, std::vector<Ref<Canvas>>& layers,
          bool isRoot) {
  SceneObject& object = at.Object();
  if (!object.IsActiveInHierarchy()) return;
  WalkState state = from;
  if (!isRoot) {
    if (const Ref<Canvas> own = object.GetComponent<Canvas>()) {
      // A disabled canvas inside another hides everything under it.
      if (!own->IsEnabled()) return;
      if (own->overrideSorting && layers.size() < kMostSortedCanvases) {
        // A canvas with its own sorting escapes the masks above it.
        state.layer = static_cast<int>(layers.size());
        state.maskDepth = 0;
        layers.push_back(own);
      }
    }
  }
  // Groups multiply: 0.5 inside 0.5 leaves an alpha of 0.25.
  for (Component* component : object.ComponentSpan()) {
    if (auto* group = dynamic_cast<CanvasGroup*>(component); group && group->IsEnabled())
      state.alpha *= Clamp01(group->alpha);
  }

  Graphic* graphic = EnabledOn<Graphic>(object);
  // Beyond the deepest level a mask is ignored: its graphic is drawn as a plain one and its
  // children are not clipped by it.
  Mask* mask = state.maskDepth < kDeepestMasks ? EnabledOn<Mask>(object) : nullptr;
  const auto item = [&](Item::Kind kind, bool writesColor) {
    Item made{.kind = kind,
              .writesColor = writesColor,
              .maskDepth = static_cast<uint8_t>(state.maskDepth),
              .layer = static_cast<uint8_t>(state.layer),
              .graphic = graphic ? graphic->GetHandle() : Handle(),
              .rect = object.GetComponent<UiRect>(),
              .localToWorld = at.LocalToWorld(),
              .color = Color::White(),
              .tint = Color::White(),
              .meshVersion = 0,
              .pixelsPerUnit = 1};
    if (graphic) {
      const float scale = std::abs(at.WorldScale().y);
      made.pixelsPerUnit = state.pixelsPerUnit * (scale > 0 ? scale : 1);
      // The comma operator asks for the mesh at this scale first, so the version read afterwards
      // belongs to it.
      made.meshVersion = (graphic->CurrentMesh(made.pixelsPerUnit), graphic->MeshVersion());
      made.color = graphic->color;
      made.tint = graphic->tint;
      made.tint.a *= state.alpha;
      if (state.snaps) {
        // Column 3 is the translation. Rounding it here, before the fingerprint is taken, also
        // means that a move from 10.2 to 10.4 changes nothing.
        Vector4& origin = made.localToWorld[3];
        origin = {std::round(origin.x), std::round(origin.y), origin.z, origin.w};
      }
    }
    items.push_back(made);
  };

  if (mask) {
    item(Item::Kind::kMaskOpen, graphic && mask->showGraphic);
    ++state.maskDepth;
  } else if (graphic) {
    item(Item::Kind::kGraphic, true);
  }
  for (Transform* child : at.ChildSpan()) Walk(*child, state, items, layers, false);
  if (mask) {
    // Back to the depth of the opening item, as Build adds the 1 for closing itself.
    --state.maskDepth;
    item(Item::Kind::kMaskClose, false);
  }
}

}  // namespace

std::vector<Item> CanvasSystem::Survey(Canvas& root, std::vector<Ref<Canvas>>& layers) {
  std::vector<Item> items;
  layers = {root};
  WalkState state;
  // World units are pixels on an overlay, so there the scale of the root is the pixels of one of its units.
  const bool isOverlay = !root.RenderCamera();
  const float rootScale = std::abs(root.GetTransform().WorldScale().y);
  // Walk multiplies by the world scale of each graphic's object, which includes the root's, so
  // that is divided out here. With a scale factor of 2 and a root scale of 0.01 this is 200, and
  // an unscaled child gets 200 * 0.01 = 2 pixels per unit.
  state.pixelsPerUnit = isOverlay ? 1 : root.ScaleFactor() / (rootScale > 0 ? rootScale : 1);
  state.snaps = isOverlay && root.pixelPerfect;
  Walk(root.GetTransform(), state, items, layers, true);
  // Text snaps to whole pixels wherever the world is in pixels.
  if (isOverlay) {
    for (Item& item : items) {
      const auto* graphic = static_cast<Graphic*>(item.graphic.Find());
      if (!graphic || !graphic->SnapsToPixels()) continue;
      Vector4& origin = item.localToWorld[3];
      origin = {std::round(origin.x), std::round(origin.y), origin.z, origin.w};
    }
  }
  return items;
}

// Gathers vertices and triangles per layer first, then hands each layer's mesh its arrays in one
// go. `canvases` must be the list that Survey filled along with `items`.
void CanvasSystem::Build(Canvas& root, const std::vector<Item>& items, const std::vector<Ref<Canvas>>& canvases) {
  CanvasBatch& batch = *root.batch_;
  ++batch.rebuildCount;
  batch.layers.resize(canvases.size());

  struct Pending {
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::vector<int>> parts;
  };
  std::vector<Pending> pending(canvases.size());
  for (size_t i = 0; i < canvases.size(); ++i) {
    CanvasLayer& layer = batch.layers[i];
    layer.canvas = canvases[i];
    // The styles hold raw pointers into the two lists below, so they are dropped first.
    layer.styles.clear();
    layer.materials.clear();
    layer.textures.clear();
  }

  for (const Item& item : items) {
    CanvasLayer& layer = batch.layers[item.layer];
    Pending& into = pending[item.layer];
    auto* graphic = static_cast<Graphic*>(item.graphic.Find());
    auto* rect = static_cast<UiRect*>(item.rect.Find());
    if (!rect && !graphic) continue;

    DrawStyle style;
    style.writesColor = item.writesColor;
    // At depth 0, an opening mask turns 0 into 1 where it covers, its children draw where the
    // stencil is 1, and closing turns 1 back into 0 for whatever follows. A mask inside it tests
    // for 1 before raising to 2, so the inner area is the overlap of both.
    switch (item.kind) {
      case Item::Kind::kGraphic:
        if (item.maskDepth > 0) style.stencil = StencilState{Comparison::kEqual, item.maskDepth, StencilAction::kKeep};
        break;
      case Item::Kind::kMaskOpen:
        style.stencil = StencilState{Comparison::kEqual, item.maskDepth, StencilAction::kIncrement};
        break;
      case Item::Kind::kMaskClose:
        style.stencil =
            StencilState{Comparison::kEqual, static_cast<uint8_t>(item.maskDepth + 1), StencilAction::kDecrement};
        break;
    }

    const auto add = [&](const UiMesh& mesh) {
      // Indices in a UiMesh count from its own first vertex. After a quad of 4 vertices, index 2
      // of the next mesh becomes 6.
      const auto firstVertex = static_cast<int>(into.positions.size());
      const Color tinted = item.color * item.tint;
      for (const UiVertex& vertex : mesh.vertices) {
        // Positions are stored in world space, so graphics with different transforms can share a
        // part, and a move needs a rebuild.
        into.positions.push_back(item.localToWorld * Vector4(vertex.position, 0, 1));
        into.uvs.push_back(vertex.uv);
        // An untinted vertex ignores the graphic's colour but still takes its alpha, so it fades
        // along with the rest.
        Color color = vertex.color * (vertex.isTinted ? tinted : item.tint);
        if (!vertex.isTinted) color.a *= item.color.a;
        into.colors.push_back(color);
      }
      // A mesh without sections counts as one that spans all its indices.
      const size_t sectionCount = std::max<size_t>(mesh.sections.size(), 1);
      for (size_t s = 0; s < sectionCount; ++s) {
        const bool hasSection = s < mesh.sections.size();
        const size_t begin = hasSection ? mesh.sections[s].firstIndex : 0;
        // A section ends where the next one begins, the last at the end of the indices.
        const size_t end = s + 1 < mesh.sections.size() ? mesh.sections[s + 1].firstIndex : mesh.indices.size();
        if (begin >= end) continue;
        std::shared_ptr<Texture> texture = hasSection ? mesh.sections[s].texture : nullptr;
        std::shared_ptr<Material> material = hasSection ? mesh.sections[s].material : nullptr;
        if (!material && graphic) material = graphic->material;
        if (!texture) texture = Texture::White();
        DrawStyle partStyle = style;
        // The raw pointers must be taken before the shared ones are moved away below.
        partStyle.material = material.get();
        partStyle.texture = texture.get();
        // Compared with the last style alone: joining an earlier part would draw this one behind
        // what lies between. When the styles match, the entry that opened the part already keeps
        // the material and texture alive.
        if (layer.styles.empty() || !(layer.styles.back() == partStyle)) {
          layer.styles.push_back(partStyle);
          into.parts.emplace_back();
          if (material) layer.materials.push_back(std::move(material));
          layer.textures.push_back(std::move(texture));
        }
        std::vector<int>& part = into.parts.back();
        for (size_t i = begin; i < end; ++i) part.push_back(firstVertex + static_cast<int>(mesh.indices[i]));
      }
    };

    if (graphic) {
      add(graphic->CurrentMesh(item.pixelsPerUnit));
    } else {
      // A mask without a graphic cuts out its whole rectangle.
      UiMesh plain;
      plain.AddQuad(rect->Area());
      add(plain);
    }
  }

  for (size_t i = 0; i < canvases.size(); ++i) {
    Mesh& mesh = *batch.layers[i].mesh;
    Pending& from = pending[i];
    mesh.Clear();
    mesh.SetPositions(std::move(from.positions));
    mesh.SetUvs(std::move(from.uvs));
    mesh.SetColors(std::move(from.colors));
    for (size_t part = 0; part < from.parts.size(); ++part) {
      mesh.SetPartTriangles(static_cast<int>(part), from.parts[part]);
    }
  }
}

// Listeners run after all roots are fitted, so they see this frame's sizes, and before the survey,
// so what they change is drawn in this frame.
void CanvasSystem::Layout() {
  std::erase_if(canvases, [](const Ref<Canvas>& canvas) { return !canvas; });
  const std::vector<Ref<Canvas>> roots = Roots();
  for (const Ref<Canvas>& root : roots) {
    if (root) root->Fit();
  }
  for (const Ref<Canvas>& root : roots) {
    if (!root) continue;
    CanvasBatch& batch = *root->batch_;
    // Searching the whole tree is costly, so the list is kept until the tree's version changes.
    if (batch.listenersTreeVersion != TreeVersion()) {
      batch.listenersTreeVersion = TreeVersion();
      batch.listeners.clear();
      for (const Ref<Component>& component : root->Object().GetComponentsInChildren<Component>()) {
        if (dynamic_cast<LayoutListener*>(component.Get())) batch.listeners.push_back(component);
      }
    }
    // OnLayout runs code from elsewhere, so the loop goes over a copy and looks at each reference
    // anew.
    for (const Ref<Component>& component : std::vector(batch.listeners)) {
      auto* listener = dynamic_cast<LayoutListener*>(component.Get());
      if (listener && component->IsActiveAndEnabled()) Guarded([&] { listener->OnLayout(); });
    }
  }
  for (const Ref<Canvas>& root : roots) {
    // A listener may have disabled or destroyed a canvas since the roots were listed.
    if (!root || !root->IsActiveAndEnabled()) continue;
    std::vector<Ref<Canvas>> layers;
    const std::vector<Item> items = Survey(*root, layers);
    // Sorting layer and order are left out, because Submit reads them afresh; changing them needs
    // no rebuild.
    Fingerprint now;
    now.Add(items.size(), layers.size());
    for (const Item& item : items) now.Add(item);
    for (const Ref<Canvas>& layer : layers) now.Add(layer.Id());
    // The count forces the first build, whatever the fingerprint says.
    if (now == root->batch_->built && root->batch_->rebuildCount > 0) continue;
    root->batch_->built = now;
    Build(*root, items, layers);
  }
}

// Runs once per camera and once with null. A root in camera mode that has no camera matches null
// and goes to the overlay.
void CanvasSystem::Submit(Camera* camera, DrawQueue& queue) {
  for (const Ref<Canvas>& root : Roots()) {
    if (root->RenderCamera().Get() != camera) continue;
    if (camera && !root->Object().IsInLayers(camera->cullingMask)) continue;
    // Measured to the root, so its layers share one distance and differ by their sorting.
    const float distance = camera ? camera->DistanceTo(root->GetTransform().Position()) : 0;
    for (const CanvasLayer& layer : root->batch_->layers) {
      const Canvas& sorted = layer.canvas ? *layer.canvas : *root;
      const DrawOrder order{.layer = SortingLayers::Rank(sorted.sortingLayer),
                            .order = sorted.sortingOrder,
                            .distance = distance,
                            .queue = RenderQueue::kTransparent};
      for (size_t part = 0; part < layer.styles.size(); ++part) {
        // The identity matrix, as the vertices are already in world space.
        queue.Add(order, layer.styles[part], *layer.mesh, Matrix4(1), static_cast<int>(part));
      }
    }
  }
}

Canvas::Canvas() : batch_(std::make_unique<CanvasBatch>()) {}
Canvas::~Canvas() = default;

// Goes all the way up and skips disabled canvases. If the outer of two is disabled, the inner one
// is its own root.
Canvas& Canvas::Root() {
  Canvas* root = this;
  for (Ref<Transform> at = GetTransform().Parent(); at; at = at->Parent()) {
    if (Canvas* above = EnabledOn<Canvas>(at->Object())) root = above;
  }
  return *root;
}

Ref<Camera> Canvas::RenderCamera() {
  Canvas& root = Root();
  return root.mode == CanvasMode::kCamera && root.camera ? root.camera : nullptr;
}

void Canvas::Fit() {
  if (&Root() != this) return;
  const Ref<Camera> renderCamera = RenderCamera();
  const Rect pixels = renderCamera ? renderCamera->GetPixelRect() : Rect{0, 0, Screen::Size().x, Screen::Size().y};
  const CanvasScaler* scaler = EnabledOn<CanvasScaler>(Object());
  // Set before the early return below, so a canvas that carries its camera still gets its scale
  // and size.
  scaleFactor_ = scaler ? scaler->ScaleFor(pixels.Size()) : 1;

  UiRect& rect = UiRect::Of(Object());
  rect.SetAnchors(Vector2(0.5f), Vector2(0.5f));
  rect.SetPivot(Vector2(0.5f));
  // An area of 1920 by 1080 pixels at a scale of 1.5 becomes 1280 by 720 units.
  rect.SetSizeDelta(pixels.Size() / scaleFactor_);

  Transform& transform = GetTransform();
  float worldScale = scaleFactor_;
  if (!renderCamera) {
    transform.SetRotation(Quaternion());
    transform.SetPosition({pixels.Center(), 0});
  } else if (!renderCamera->GetTransform().IsChildOf(transform)) {
    const Transform& eye = renderCamera->GetTransform();
    transform.SetRotation(eye.Rotation());
    transform.SetPosition(eye.Position() + eye.Forward() * planeDistance);
    // The height that the camera sees at the plane. Dividing by 360 rather than 180 halves the
    // angle while turning degrees into radians: 60 degrees at a distance of 100 gives 2 * 100 *
    // tan(30°), about 115.5.
    const float height = renderCamera->orthographic
                             ? 2 * renderCamera->orthographicSize
                             : 2 * planeDistance * std::tan(renderCamera->fieldOfView * kPi / 360);
    worldScale = pixels.height > 0 ? height * scaleFactor_ / pixels.height : 1;
  } else {
    // A camera that the canvas carries stays where it is on it, so the canvas does not follow it. An orthographic one
    // sees the same whatever the distance; a perspective one sees as much of the canvas at any scale.
    if (!renderCamera->orthographic) return;
    // With an orthographic size of 5, a scale factor of 2 and 1000 pixels, this is 0.02. The
    // canvas is then 500 units high, which makes 10 in the world, just what the camera sees.
    worldScale = pixels.height > 0 ? 2 * renderCamera->orthographicSize * scaleFactor_ / pixels.height : 1;
  }
  const Ref<Transform> parent = transform.Parent();
  const Vector3 parentScale = parent ? parent->WorldScale() : Vector3(1);
  // Cancels the parent's scale to reach the wanted world scale. A parent flattened to about zero
  // leaves the value as it is instead of making it infinite.
  const auto divide = [](float a, float b) { return std::abs(b) > 1e-20f ? a / b : a; };
  transform.SetLocalScale(
      {divide(worldScale, parentScale.x), divide(worldScale, parentScale.y), divide(worldScale, parentScale.z)});
}

int Canvas::RebuildCount() const { return batch_->rebuildCount; }

void Canvas::OnEnable() {
  Raycaster::OnEnable();
  std::vector<Ref<Canvas>>& canvases = System().canvases;
  // A second entry would submit the canvas twice.
  if (std::ranges::find(canvases, Ref<Canvas>(this)) == canvases.end()) canvases.push_back(this);
  Fit();
}

void Canvas::OnDisable() {
  Raycaster::OnDisable();
  // Looks the system up without requiring it, as it may be absent when a canvas is disabled.
  if (CanvasSystem* system = FindService<CanvasSystem>()) std::erase(system->canvases, Ref<Canvas>(this));
}

namespace {

struct HitWalk {
  Vector2 point;
  Ref<Camera> camera;
  std::vector<PointerHit> found;  ///< Back to front.
  std::vector<Ref<Canvas>> layers;
};

// Follows the order of Walk, so what is found later was drawn later within its layer. `layer`
// indexes walk.layers, where 0 is the root.
void WalkHits(Transform& at, HitWalk& walk, int layer, bool isRoot) {
  SceneObject& object = at.Object();
  if (!object.IsActiveInHierarchy()) return;
  if (!isRoot) {
    if (const Ref<Canvas> own = object.GetComponent<Canvas>()) {
      if (!own->IsEnabled() || !own->receivesPointers) return;
      if (own->overrideSorting) {
        layer = static_cast<int>(walk.layers.size());
        walk.layers.push_back(own);
      }
    }
  }
  for (Component* component : object.ComponentSpan()) {
    auto* group = dynamic_cast<CanvasGroup*>(component);
    // Cuts off the whole subtree, even if a group further down blocks raycasts.
    if (group && group->IsEnabled() && !group->blocksRaycasts) return;
  }
  const Ref<UiRect> rect = object.GetComponent<UiRect>();
  const Mask* mask = EnabledOn<Mask>(object);
  const std::optional<Vector2> local = rect ? rect->ScreenToLocal(walk.point, walk.camera) : std::nullopt;
  const bool isInside = local && rect->Area().Contains(*local);
  if (mask && !isInside) return;  // nothing under a mask is hit outside it

  const Graphic* graphic = EnabledOn<Graphic>(object);
  // Being outside a plain graphic does not end the walk, so children that stick out of their
  // parent can still be hit.
  if (graphic && graphic->raycastTarget && isInside) {
    const Canvas& sorted = *walk.layers[layer];
    const Vector3 world = at.TransformPoint({*local, 0});
    walk.found.push_back({.object = object,
                          .camera = walk.camera,
                          .worldPosition = world,
                          .worldNormal = -at.Forward(),
                          .sortingLayer = SortingLayers::Rank(sorted.sortingLayer),
                          .sortingOrder = sorted.sortingOrder,
                          .distance = walk.camera ? walk.camera->DistanceTo(world) : 0});
  }
  for (Transform* child : at.ChildSpan()) WalkHits(*child, walk, layer, false);
}

}  // namespace

void Canvas::Raycast(const Vector2& screenPoint, std::vector<PointerHit>& hits) {
  // A nested canvas leaves the work to its root, whose walk covers it; otherwise its graphics
  // would be reported twice.
  if (&Root() != this || !receivesPointers) return;
  HitWalk walk{.point = screenPoint, .camera = RenderCamera(), .found = {}, .layers = {this}};
  if (walk.camera && !walk.camera->GetPixelRect().Contains(screenPoint)) return;
  WalkHits(GetTransform(), walk, 0, true);
  // What is drawn last is in front.
  hits.insert(hits.end(), walk.found.rbegin(), walk.found.rend());
}

// The properties are worked out on request and, unlike the fields, carry no kSaved flag.
void Canvas::Describe(Class<Canvas>& c) {
  c.Summary("The root of a UI: its children are drawn over the scene (mode Overlay) or by a camera; panels need one");
  c.Base<Raycaster>()
      .Field("mode", &Canvas::mode, kSaved | kScript)
      .Field("camera", &Canvas::camera, kSaved | kScript)
      .Field("planeDistance", &Canvas::planeDistance, kSaved | kScript)
      .Field("pixelPerfect", &Canvas::pixelPerfect, kSaved | kScript)
      .Field("overrideSorting", &Canvas::overrideSorting, kSaved | kScript)
      .Field("sortingLayer", &Canvas::sortingLayer, kSaved | kScript)
      .Field("sortingOrder", &Canvas::sortingOrder, kSaved | kScript)
      .Field("receivesPointers", &Canvas::receivesPointers, kSaved | kScript)
      .Property("root", [](Canvas& self) { return Ref<Canvas>(self.Root()); })
      .Property("renderCamera", &Canvas::RenderCamera)
      .Property("scaleFactor", &Canvas::ScaleFactor)
      .Property("rebuildCount", &Canvas::RebuildCount)
      .Method("Fit", &Canvas::Fit);
}

KILN_ENUM(CanvasMode, kOverlay, kCamera);
KILN_CLASS(Canvas);

}  // namespace kiln
