#pragma once

#include "kiln/assets/asset.h"
#include "kiln/object/scene_object.h"

namespace kiln {

/// A ".prefab" or ".scene" file, held as a dormant tree of objects to be copied. docs/formats.md gives the form.
///
/// Asked for as a SceneObject it gives its root, and as a component, that component of its root.
class Template : public Asset {
 public:
  explicit Template(Ref<SceneObject> root) : root_(root) {}
  Template(const Template&) = delete;
  ~Template() override;

  /// Throws an Error that names the object and the field at fault. References to assets are resolved by `source`.
  static std::shared_ptr<Template> Parse(std::string_view text, AssetSource& source);

  Ref<SceneObject> Root() const { return root_; }

  Value As(const ClassInfo* wanted) override;

  static void Describe(Class<Template>& c);

 private:
  Ref<SceneObject> root_;
};

}  // namespace kiln
