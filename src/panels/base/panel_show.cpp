/*
 * Finds the canvas for a panel and puts a copy of a named template on it, so that a caller gets
 * either a live component of the type asked for or an Error. A caller that may have no canvas goes
 * through CanvasOr first, because Instantiate dereferences the one it is given.
 */
#include "panels/base/panel_show.h"

#include "kiln/assets/resources.h"
#include "kiln/graphics/screen.h"
#include "kiln/object/instantiate.h"

namespace plumwick::PanelShow {

// The comparison is strict, so a square screen counts as portrait.
bool IsLandscape() { return kiln::Screen::Width() > kiln::Screen::Height(); }

kiln::Ref<kiln::Canvas> CanvasOr(kiln::Ref<kiln::Canvas> canvas) {
  if (canvas) return canvas;
  if (const kiln::Ref<kiln::Canvas> found = kiln::SceneObject::FindOfType<kiln::Canvas>()) return found;
  throw kiln::Error("There is no canvas to show a panel on");
}

kiln::Ref<kiln::Component> Instantiate(const std::string& name, const kiln::ClassInfo& type,
                                       kiln::Ref<kiln::Canvas> canvas, const kiln::Vector3& position) {
  const kiln::Ref<kiln::SceneObject> original = kiln::Resources::Load<kiln::SceneObject>(name);
  if (!original) throw kiln::Error("There is no panel template \"" + name + "\"");
  const kiln::Ref<kiln::SceneObject> copy = kiln::Instantiate(*original, &canvas->GetTransform());
  const kiln::Ref<kiln::Component> panel = copy->GetComponent(type);
  if (!panel) {
    // The copy already hangs under the canvas here. It is destroyed before the throw, or a stray
    // panel would stay behind.
    copy->Destroy();
    throw kiln::Error("The panel template \"" + name + "\" has no " + type.name);
  }
  kiln::Transform& transform = copy->GetTransform();
  transform.SetLocalScale(kiln::Vector3(1));
  transform.SetLocalPosition(position);
  return panel;
}

}  // namespace plumwick::PanelShow
