/*
 * Finds scene files by name in the mounted sources and brings them into the world, either at once
 * or through a queue. Prepare does the loading and copies the content into a dormant tree;
 * Activate later makes the Scene, clears the old ones for a single load, and moves the tree in.
 * LoadNow runs the two back to back, while LoadAsync leaves Activate to a frame step that takes at
 * most one load per frame. Both share one SceneLoader service, which also holds the onLoaded
 * event.
 */
#include "kiln/assets/scenes.h"

#include <algorithm>
#include <deque>

#include "kiln/assets/asset_source.h"
#include "kiln/assets/retired_templates.h"
#include "kiln/object/engine.h"
#include "kiln/object/instantiate.h"
#include "kiln/object/world.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace kiln {

using detail::World;

namespace {

// A null source means that no file was found.
struct SceneFile {
  std::shared_ptr<AssetSource> source;
  std::string path;
};

SceneFile FindSceneFile(std::string_view name) {
  // The slash makes the whole file name match, so "Menu" does not find "MainMenu.scene". The path
  // gets one in front too, for a file that lies in no folder.
  const std::string ending = ToLower(fmt::format("/{}.scene", name));
  // The newest source comes first, so its scene hides one of the same name in an older source.
  for (const auto& source : MountedSources()) {
    for (const std::string& path : source->Paths()) {
      if (ToLower("/" + path).ends_with(ending)) return {source, path};
    }
  }
  return {};
}

}  // namespace

class SceneLoader {
 public:
  SceneLoader() {
    // The step keeps a bare pointer to this loader, which must therefore stay where it is while
    // frames run.
    AddFrameStep(Phase::kMessages, [this] { Advance(); });
  }

  /// Takes its copy now, so the load no longer depends on the bundle that the scene came from.
  static std::shared_ptr<SceneLoad> Prepare(std::string_view name, LoadSceneMode mode) {
    const SceneFile file = FindSceneFile(name);
    if (!file.source) LogError("There is no scene \"{}\" in the loaded bundles or the built-in resources", name);
    const Ref<SceneObject> original = file.source ? file.source->TryLoad<SceneObject>(file.path) : nullptr;
    if (!original) return nullptr;

    auto load = std::make_shared<SceneLoad>();
    // Takes the spelling of the file, not of the caller: asking for "menu" gives a scene called
    // "Menu". Unload compares with this name exactly.
    load->name_ = Path(file.path).stem();
    load->content_ = CopyDormant(*original);
    load->mode_ = mode;
    return load;
  }

  void Activate(SceneLoad& load) {
    World& world = Service<World>();
    const auto scene = std::make_shared<Scene>(load.name_);
    if (load.mode_ == LoadSceneMode::kSingle) {
      // Loops over a copy, so a change to the list while objects are being destroyed cannot upset
      // the loop.
      for (const auto& old : std::vector(world.loaded)) old->Clear();
      // A scene that still has roots after Clear stays in the list.
      std::erase_if(world.loaded, [](const auto& old) { return old->Roots().empty(); });
      world.active = scene;
    }
    // Listed, and active if loaded singly, before its objects move in, so code that runs during
    // Populate already finds it.
    world.loaded.push_back(scene);
    // The copy may have been destroyed while the load waited; the scene then arrives empty.
    if (load.content_) Populate(scene, *load.content_);
    load.progress_ = 1;
    onLoaded.Raise(scene, load.mode_);
    // Comes after the new scene is filled and its handlers have run, so templates that they refer
    // to are found and kept.
    if (load.mode_ == LoadSceneMode::kSingle) SweepRetiredTemplates();
  }

  std::deque<std::shared_ptr<SceneLoad>> queue;
  Event<std::shared_ptr<Scene>, LoadSceneMode> onLoaded;

 private:
  void Advance() {
    if (queue.empty()) return;
    const std::shared_ptr<SceneLoad> load = queue.front();
    load->progress_ = SceneLoad::kReadyProgress;
    // The load stays at the front, which is what holds back those behind it.
    if (!load->allowActivation) return;
    // Removed before activation, so a handler that queues or loads another scene finds the queue
    // without this one. The local pointer keeps the load alive.
    queue.pop_front();
    Activate(*load);
  }

  /// A top node without components only holds the scene's roots.
  static void Populate(const std::shared_ptr<Scene>& scene, SceneObject& top) {
    // Every object has one component to begin with, so more than one means that the top node does
    // something itself and becomes the root. Otherwise a top node with children Canvas and Camera
    // gives the scene those two roots.
    if (top.ComponentSpan().size() > 1) return top.MoveTo(scene);
    SceneObject::MoveAllTo(scene, top.GetTransform().Children());
    top.DestroyNow();
  }
};

bool Scenes::CanLoad(std::string_view name) { return FindSceneFile(name).source != nullptr; }

std::shared_ptr<SceneLoad> Scenes::LoadAsync(std::string_view name, LoadSceneMode mode) {
  const auto load = SceneLoader::Prepare(name, mode);
  if (load) Service<SceneLoader>().queue.push_back(load);
  return load;
}

bool Scenes::LoadNow(std::string_view name, LoadSceneMode mode) {
  const auto load = SceneLoader::Prepare(name, mode);
  // Skips the queue, so loads that are still waiting arrive after this one, and a single one among
  // them will replace it.
  if (load) Service<SceneLoader>().Activate(*load);
  return load != nullptr;
}

bool Scenes::Unload(std::string_view name) {
  World& world = Service<World>();
  const auto found = std::ranges::find(world.loaded, name, &Scene::Name);
  // Refusing the last scene also ensures that front() below has a scene to give.
  if (found == world.loaded.end() || world.loaded.size() == 1) return false;
  // Keeps the scene alive once it is erased from the list, since it is cleared last.
  const std::shared_ptr<Scene> scene = *found;
  world.loaded.erase(found);
  if (world.active == scene) world.active = world.loaded.front();
  scene->Clear();
  return true;
}

std::shared_ptr<Scene> Scenes::Active() { return Service<World>().active; }

std::vector<Ref<SceneObject>> Scenes::AllRoots() {
  std::vector<Ref<SceneObject>> roots;
  for (const auto& scene : Service<World>().LiveScenes()) std::ranges::copy(scene->Roots(), std::back_inserter(roots));
  return roots;
}

Event<std::shared_ptr<Scene>, LoadSceneMode>& Scenes::OnLoaded() { return Service<SceneLoader>().onLoaded; }

void SceneLoad::Describe(Class<SceneLoad>& c) {
  c.Base<Operation>().Property("progress", &SceneLoad::Progress).Field("allowActivation", &SceneLoad::allowActivation);
}

static void DescribeScenes(Namespace& c) {
  c.Summary("Loads scenes by name; a script uses SceneResourcesManager.LoadSceneAsync, which asks the packs");
  c.Static("CanLoad", &Scenes::CanLoad)
      .Names({"name"})
      .Static("LoadAsync", &Scenes::LoadAsync)
      .Names({"name", "mode"})
      .Defaults(LoadSceneMode::kSingle)
      .Static("Unload", &Scenes::Unload)
      .Names({"name"})
      .StaticProperty("active", &Scenes::Active)
      .StaticField("onLoaded", &Scenes::OnLoaded);
}

KILN_CLASS(SceneLoad);
KILN_ENUM(LoadSceneMode, kSingle, kAdditive);
KILN_NAMESPACE(Scenes, DescribeScenes);

}  // namespace kiln
