/*
 * Imports prefab and scene files, which share one JSON format, as a Template that owns a dormant
 * object tree. TreeReader works in two passes: Build creates the objects and components and
 * remembers the JSON of each component, then Read fills in the component fields. By then
 * everything in the file exists, so Follow can resolve a reference to an object that is written
 * further down. References without an "object" key go on to the asset source.
 */
#include "kiln/assets/template.h"

#include <nlohmann/json.hpp>

#include "kiln/assets/asset_source.h"
#include "kiln/object/instantiate.h"

namespace kiln {
namespace {

/// Builds the whole tree first and fills in fields afterwards, so a field can name any object of the file.
class TreeReader {
 public:
  // The reader calls back through this pointer, so a TreeReader must not be copied or moved.
  TreeReader(SceneObject& root, AssetSource& source)
      : root_(root), source_(source), reader_(std::bind_front(&TreeReader::Follow, this)) {}

  void Read(const Json& json) {
    try {
      Build(json, root_);
      for (const auto& [fields, component] : components_) {
        // Tracks the object in hand, so that a failure can name it.
        current_ = &component->Object();
        reader_.ReadMembers(*fields, Instance::Of(*component), {"type"});
      }
    } catch (const std::exception& failure) {
      throw Error("object \"{}\": {}", PathOf(*current_), failure.what());
    }
  }

 private:
  void Build(const Json& node, SceneObject& object) {
    current_ = &object;
    // The listed keys are those that Build handles itself. Component fields use "type" in the same
    // way.
    reader_.ReadMembers(node, Instance::Of(object), {"position", "rotation", "scale", "components", "children"});
    // Set even when the key is absent: a node without "scale" gets 1 on each axis.
    object.GetTransform().SetLocalPosition(VectorAt(node, "position", Vector3(0)));
    object.GetTransform().SetLocalEulerAngles(VectorAt(node, "rotation", Vector3(0)));
    object.GetTransform().SetLocalScale(VectorAt(node, "scale", Vector3(1)));
    for (const Json& fields : ListAt(node, "components")) {
      // Stores a pointer into the parsed JSON, which must outlive Read. It stays valid because
      // ListAt returns a reference to the list in the document, not a copy.
      components_.emplace_back(&fields, object.AddComponent(ClassAt(fields, "type")).Get());
    }
    for (const Json& child : ListAt(node, "children")) Build(child, *SceneObject::Create({}, object.GetTransform()));
  }

  Vector3 VectorAt(const Json& node, const char* key, Vector3 vector) const {
    if (!node.contains(key)) return vector;
    try {
      reader_.Read(node[key], TypeOf<Vector3>(), &vector);
    } catch (const std::exception& failure) {
      throw Error("{}: {}", key, failure.what());
    }
    return vector;
  }

  static const Json& ListAt(const Json& node, const char* key) {
    // Static, because the function returns a reference to it.
    static const Json kNone = Json::array();
    const Json& list = node.contains(key) ? node[key] : kNone;
    if (!list.is_array()) throw Error("\"{}\" must be a list", key);
    return list;
  }

  static const ClassInfo& ClassAt(const Json& node, const char* key) {
    // value() throws on anything but an object, hence the check. A missing name becomes null and
    // ends in the error "unknown component null".
    const Json name = node.is_object() ? node.value(key, Json()) : Json();
    const ClassInfo* type = name.is_string() ? FindClass(name.get<std::string>()) : nullptr;
    if (!type) throw Error("unknown component {}", name.dump());
    return *type;
  }

  Value Follow(const Json& reference, const Type& wanted) const {
    if (!reference.contains("object")) return source_.Follow(reference, wanted);

    std::string path;
    reader_.Read(reference["object"], TypeOf<std::string>(), &path);
    // Paths start below the root, and an empty one means the root itself.
    const Ref<Transform> found = path.empty() ? root_.GetTransform() : root_.GetTransform().Find(path);
    if (!found) throw Error("there is no object \"{}\"", path);

    // A named component decides first, then the class of the field. A field without a class gets
    // the object: {"object": "Panel/Button"} there gives the Button object, not a component of it.
    const ClassInfo& type = reference.contains("component") ? ClassAt(reference, "component")
                            : wanted.classSlot              ? wanted.GetClass()
                                                            : ClassOf<SceneObject>();
    // True for SceneObject and its bases; any other class is looked up among the object's
    // components.
    if (ClassOf<SceneObject>().IsA(type)) return found->Object();
    if (const Ref<Component> component = found->Object().GetComponent(type)) return component;
    throw Error("\"{}\" has no {}", path, type.name);
  }

  std::string PathOf(const SceneObject& object) const {
    const Ref<Transform> parent = object.GetTransform().Parent();
    return parent ? PathOf(parent->Object()) + "/" + object.Name() : object.Name();
  }

  SceneObject& root_;
  AssetSource& source_;
  const JsonReader reader_;
  const SceneObject* current_ = &root_;
  std::vector<std::pair<const Json*, Component*>> components_;
};

std::shared_ptr<Asset> ImportTemplate(AssetFile& file) { return Template::Parse(file.bytes, file.source); }

}  // namespace

Template::~Template() {
  // The Ref is null when the tree has already been destroyed by other means.
  if (root_) root_->DestroyNow();
}

std::shared_ptr<Template> Template::Parse(std::string_view text, AssetSource& source) {
  // The template owns the root before reading begins, so if Read throws, the destructor clears
  // away the half-built tree.
  const auto result = std::make_shared<Template>(CreateDormant({}));
  TreeReader(*result->root_, source).Read(ParseJson(text));
  return result;
}

Value Template::As(const ClassInfo* wanted) {
  if (!wanted || wanted == &ClassOf<SceneObject>()) return root_;
  // Looks at the root object alone, so a component on a child is not found.
  if (wanted->category == ClassInfo::Category::kEntity) return root_ ? root_->GetComponent(*wanted) : nullptr;
  return Asset::As(wanted);
}

void Template::Describe(Class<Template>& c) { c.Property("root", &Template::Root); }

KILN_CLASS(Template);
KILN_IMPORTER(".prefab", ImportTemplate);
// A scene is thus a Template as well, and SceneLoader copies its root.
KILN_IMPORTER(".scene", ImportTemplate);

}  // namespace kiln
