/*
 * Builds a skeleton asset from JSON and offers lookups by name on the result. The reader goes
 * through the sections in order of dependence: skins need regions, slots and meshes, and
 * animations are checked against the skins. Names of bones and slots become indices into the
 * asset's lists, so those lists must keep their order afterwards. Lengths turn from pixels into
 * units on the way in. Any error throws, so a half-read asset is never returned.
 */
#include "kiln/skeleton/skeleton_asset.h"

#include "kiln/assets/asset_source.h"
#include "kiln/skeleton/skeleton_json.h"

namespace kiln {

std::shared_ptr<SkeletonSkin> SkeletonAsset::FindSkin(std::string_view skinName) const {
  for (const auto& skin : skins) {
    // A linear search that returns the first match; the comparison is exact.
    if (skin->name == skinName) return skin;
  }
  return nullptr;
}

std::shared_ptr<AtlasRegion> SkeletonAsset::FindRegion(std::string_view regionName) const {
  for (const auto& atlas : atlases) {
    // Atlases are asked in their order, so when two have a region of the same name, the earlier
    // atlas wins.
    if (auto region = atlas->FindRegion(regionName)) return region;
  }
  return nullptr;
}

void SkeletonAsset::Describe(Class<SkeletonAsset>& c) {
  c.Field("atlases", &SkeletonAsset::atlases, kScript | kReadOnly)
      .Field("skins", &SkeletonAsset::skins, kScript | kReadOnly)
      .Property("animationNames",
                [](SkeletonAsset& self) {
                  std::vector<std::string> names;
                  for (const auto& [name, clip] : self.animations) names.push_back(name);
                  return names;
                })
      .Method("FindSkin", &SkeletonAsset::FindSkin)
      .Names({"skinName"})
      .Method("FindRegion", &SkeletonAsset::FindRegion)
      .Names({"regionName"});
}

namespace {

using namespace skeleton_json;

// Applied to positions and sizes only. Scales, rotations, weights and uvs have no length in them
// and stay as they are.
constexpr float kUnitsPerPixel = 1 / SkeletonAsset::kPixelsPerUnit;

/// Reads a ".skeleton" file; see docs/skeletons.md.
class SkeletonReader {
 public:
  // Keeps only a reference, so the file must outlive the reader.
  SkeletonReader(AssetFile& file) : file_(file) {}

  std::shared_ptr<SkeletonAsset> Read() {
    const Json json = ParseJson(file_.bytes);
    CheckKeys(json, {"atlases", "pictures", "bones", "slots", "meshes", "skins", "animations"}, "the skeleton");
    ReadAtlases(json);
    // Bones are the one section that must be there. They come before slots and meshes, which look
    // them up by name.
    ReadBones(Require(json, "bones", "the skeleton"));
    if (json.contains("slots")) ReadSlots(json["slots"]);
    if (json.contains("meshes")) ReadMeshes(json["meshes"]);
    if (json.contains("skins")) ReadSkins(json["skins"]);
    // A file may leave the default skin out. An empty one then goes in front, so that looking it
    // up still finds a skin.
    if (!asset_->FindSkin(SkeletonAsset::kDefaultSkin)) {
      auto skin = std::make_shared<SkeletonSkin>();
      skin->name = SkeletonAsset::kDefaultSkin;
      asset_->skins.insert(asset_->skins.begin(), std::move(skin));
    }
    for (const SlotSetup& slot : asset_->slots) {
      // This has to wait until the skins are read, which is after the slots. Slot names are
      // unique, so the search gives this slot's own index.
      if (!slot.attachmentName.empty()) CheckAttachment(slot.name, FindSlot(slot.name, ""), slot.attachmentName);
    }
    if (json.contains("animations")) ReadAnimations(json["animations"]);
    return asset_;
  }

 private:
  template <class T>
  std::shared_ptr<T> Follow(const Json& reference) {
    auto asset = file_.source.Follow(reference, TypeOf<std::shared_ptr<T>>()).template As<std::shared_ptr<T>>();
    // Names the reference and the wanted class, as a file can well point at an asset of another
    // kind.
    if (!asset) throw Error("{} is not a {}", reference.dump(), ClassOf<T>().name);
    return asset;
  }

  void ReadAtlases(const Json& json) {
    if (json.contains("atlases")) {
      for (const Json& reference : ReadArray(json["atlases"], "atlases")) {
        asset_->atlases.push_back(Follow<SkeletonAtlas>(reference));
      }
    }
    if (json.contains("pictures")) {
      auto pictures = std::make_shared<SkeletonAtlas>();
      for (const Json& reference : ReadArray(json["pictures"], "pictures")) {
        pictures->AddPicture(Follow<Texture>(reference));
      }
      // Loose pictures are gathered into a single atlas. It goes last, so a region of the same
      // name in a listed atlas is preferred.
      asset_->atlases.push_back(std::move(pictures));
    }
  }

  int FindBone(const std::string& name, std::string_view where) const {
    for (size_t i = 0; i < asset_->bones.size(); ++i) {
      // Sees only the bones read so far. While ReadBones runs, this forces a parent to stand
      // before its children and rules out cycles, since a bone can't find itself or a later one.
      // Once all bones are in, it searches the whole list.
      if (asset_->bones[i].name == name) return static_cast<int>(i);
    }
    throw Error("{}: there is no bone \"{}\" before it", where, name);
  }

  int FindSlot(const std::string& name, std::string_view where) const {
    for (size_t i = 0; i < asset_->slots.size(); ++i) {
      if (asset_->slots[i].name == name) return static_cast<int>(i);
    }
    // Without a place to name, the message has no prefix.
    throw Error("{}there is no slot \"{}\"", where.empty() ? "" : fmt::format("{}: ", where), name);
  }

  void ReadBones(const Json& json) {
    // An empty list is refused, so each slot has a bone it can name.
    if (ReadArray(json, "bones").empty()) throw Error("a skeleton needs a bone");
    for (const Json& boneJson : json) {
      // Counts from 1 and is worked out before the bone is added, so the first one is called "bone
      // 1" in errors.
      const std::string where = fmt::format("bone {}", asset_->bones.size() + 1);
      CheckKeys(boneJson, {"name", "parent", "position", "rotation", "scale"}, where);
      // A parent of -1 marks a root and stays unless the file names one.
      BoneSetup bone{ReadText(Require(boneJson, "name", where), where), -1, {}};
      if (std::any_of(asset_->bones.begin(), asset_->bones.end(), [&](const auto& b) { return b.name == bone.name; })) {
        throw Error("there are two bones named \"{}\"", bone.name);
      }
      if (boneJson.contains("parent")) bone.parent = FindBone(ReadText(boneJson["parent"], where), where);
      bone.placement = ReadPlacement(boneJson, where);
      const glm::mat3 local = bone.placement.ToMatrix();
      // The same product as in Skeleton::BoneMatrices, but for the setup pose. It is pushed along
      // with the bone, so both lists share their indices, and the parent's matrix is already
      // there.
      setupWorld_.push_back(bone.parent < 0 ? local : setupWorld_[bone.parent] * local);
      asset_->bones.push_back(std::move(bone));
    }
  }

  static Placement ReadPlacement(const Json& json, std::string_view where) {
    Placement placement;
    // Keys that are absent leave the Placement's own defaults, such as a rotation of 0 and a scale
    // of 1.
    if (json.contains("position")) placement.position = ReadVector2(json["position"], where) * kUnitsPerPixel;
    if (json.contains("rotation")) placement.rotation = ReadNumber(json["rotation"], where);
    if (json.contains("scale")) placement.scale = ReadScale(json["scale"], where);
    return placement;
  }

  void ReadSlots(const Json& json) {
    // The order in the file becomes the drawing order, with the first slot at the back.
    for (const Json& slotJson : ReadArray(json, "slots")) {
      const std::string where = fmt::format("slot {}", asset_->slots.size() + 1);
      CheckKeys(slotJson, {"name", "bone", "attachment", "color"}, where);
      SlotSetup slot{ReadText(Require(slotJson, "name", where), where), 0, {}, Color::White()};
      if (std::any_of(asset_->slots.begin(), asset_->slots.end(), [&](const auto& s) { return s.name == slot.name; })) {
        throw Error("there are two slots named \"{}\"", slot.name);
      }
      // Unlike a bone's parent, a slot's bone is required, so the 0 above is never kept.
      slot.bone = FindBone(ReadText(Require(slotJson, "bone", where), where), where);
      if (slotJson.contains("attachment")) slot.attachmentName = ReadText(slotJson["attachment"], where);
      if (slotJson.contains("color")) slot.color = ReadColor(slotJson["color"], where);
      asset_->slots.push_back(std::move(slot));
    }
  }

  void ReadMeshes(const Json& json) {
    CheckObject(json, "meshes");
    for (const auto& [name, meshJson] : json.items()) {
      const std::string where = fmt::format("mesh \"{}\"", name);
      CheckKeys(meshJson, {"bone", "vertices", "uvs", "triangles", "weights"}, where);
      // Without a bone of its own a mesh gets -1, which AddTriangles replaces with the bone of
      // whichever slot shows it. One shape can thus serve slots on different bones.
      const int bone = meshJson.contains("bone") ? FindBone(ReadText(meshJson["bone"], where), where) : -1;
      const Json& vertices = ReadArray(Require(meshJson, "vertices", where), where);
      const Json& uvs = ReadArray(Require(meshJson, "uvs", where), where);
      // Both lists are read with the same index below, so a shorter one would be read past its
      // end.
      if (vertices.size() != uvs.size())
        throw Error("{}: it has {} vertices and {} uvs", where, vertices.size(), uvs.size());
      const Json* weights = meshJson.contains("weights") ? &ReadArray(meshJson["weights"], where) : nullptr;
      if (weights && weights->size() != vertices.size()) throw Error("{}: it needs weights for each vertex", where);

      auto shape = std::make_shared<MeshAttachment::Shape>();
      for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector2 position = ReadVector2(vertices[i], where) * kUnitsPerPixel;
        MeshAttachment::Corner& corner = shape->corners.emplace_back();
        corner.uv = ReadVector2(uvs[i], where);
        if (weights) {
          // With weights, the mesh's bone only says which space the vertices are written in; the
          // bones named in the weights move them.
          corner.influences = ReadWeights((*weights)[i], bone, position, where);
        } else {
          // A single influence at full weight makes the corner follow that bone rigidly.
          corner.influences.push_back({bone, position, 1});
        }
      }
      for (const Json& index : ReadArray(Require(meshJson, "triangles", where), where)) {
        // The sign is tested before the unsigned comparison, where a negative number would turn
        // into a huge one. With 4 vertices, 3 passes, while 4, -1 and 1.0 are refused.
        if (!index.is_number_integer() || index.get<int64_t>() < 0 || index.get<uint64_t>() >= vertices.size()) {
          throw Error("{}: {} is no index of a vertex", where, index.dump());
        }
        shape->triangles.push_back(index.get<int>());
      }
      // Seven indices throw, for instance. An empty list passes and draws nothing.
      if (shape->triangles.size() % 3 != 0) throw Error("{}: its triangles need three indices each", where);
      // Kept by name until the skins are read, as a mesh has no region or slot before an
      // attachment uses it.
      meshes_[name] = std::move(shape);
    }
  }

  /// Each bone's share, with the vertex where that bone held it in the setup pose.
  std::vector<MeshAttachment::Influence> ReadWeights(const Json& json, int meshBone, const Vector2& position,
                                                     std::string_view where) const {
    CheckObject(json, where);
    // A weighted mesh without a bone has its vertices in the skeleton's space. The slot's bone
    // can't be used here, since the slot isn't known yet.
    const glm::vec3 inSkeleton = (meshBone < 0 ? glm::mat3(1) : setupWorld_[meshBone]) * glm::vec3(position, 1);
    std::vector<MeshAttachment::Influence> influences;
    float total = 0;
    for (const auto& [boneName, weightJson] : json.items()) {
      const int bone = FindBone(boneName, where);
      const float weight = ReadNumber(weightJson, where);
      if (weight < 0) throw Error("{}: a weight cannot be negative", where);
      const glm::mat3& world = setupWorld_[bone];
      // A bone scaled to nothing along an axis flattens space, and its matrix has no inverse for
      // the step below.
      if (std::abs(glm::determinant(world)) < 1e-12f) {
        throw Error("{}: bone \"{}\" has no size in the setup pose", where, boneName);
      }
      // Stores where the bone sees the vertex, so that in the setup pose each bone puts it back in
      // the same place and the blend changes nothing. A vertex at (3, 0) under an unrotated bone
      // of scale 1 at (1, 0) is kept as (2, 0).
      influences.push_back({bone, Vector2(glm::inverse(world) * inSkeleton), weight});
      total += weight;
    }
    // Also covers a vertex that lists no bones, and keeps the division below from being one by 0.
    if (total <= 0) throw Error("{}: every vertex needs a weight above 0", where);
    // Scales the shares to add up to 1, which AddTriangles relies on: weights of 1 and 3 become
    // 0.25 and 0.75.
    for (auto& influence : influences) influence.weight /= total;
    return influences;
  }

  void ReadSkins(const Json& json) {
    CheckObject(json, "skins");
    for (const auto& [name, entries] : json.items()) {
      auto skin = std::make_shared<SkeletonSkin>();
      skin->name = name;
      // The skin is passed on while it is being filled, so that each entry can be checked against
      // those before it.
      for (const Json& entry : ReadArray(entries, fmt::format("skin \"{}\"", name))) ReadAttachment(entry, *skin);
      asset_->skins.push_back(std::move(skin));
    }
  }

  void ReadAttachment(const Json& json, SkeletonSkin& skin) {
    const std::string where = fmt::format("skin \"{}\"", skin.name);
    CheckKeys(json, {"slot", "name", "region", "color", "position", "rotation", "scale", "size", "mesh"}, where);
    const int slot = FindSlot(ReadText(Require(json, "slot", where), where), where);
    const std::string name = ReadText(Require(json, "name", where), where);
    const std::string what = fmt::format("{}, attachment \"{}\"", where, name);
    // The region's name can be left out when it is the attachment's own. Giving it lets skins show
    // different pictures under one attachment name.
    const std::string regionName = json.contains("region") ? ReadText(json["region"], what) : name;
    std::shared_ptr<AtlasRegion> region = asset_->FindRegion(regionName);
    // AddTriangles needs a region, so a missing one is an error at loading and not an attachment
    // that stays invisible.
    if (!region) throw Error("{}: there is no region \"{}\"", what, regionName);

    std::shared_ptr<Attachment> attachment;
    if (json.contains("mesh")) {
      // A mesh gets its place and size from its vertices, so these keys would do nothing. An error
      // tells the author of the file so.
      for (const char* key : {"position", "rotation", "scale", "size"}) {
        if (json.contains(key)) throw Error("{}: a mesh takes no \"{}\"", what, key);
      }
      const std::string meshName = ReadText(json["mesh"], what);
      const auto found = meshes_.find(meshName);
      if (found == meshes_.end()) throw Error("{}: there is no mesh \"{}\"", what, meshName);
      auto mesh = std::make_shared<MeshAttachment>();
      // The shape is shared and not copied: attachments that name the same mesh are linked, and a
      // change to the shape shows in all of them.
      mesh->shape = found->second;
      attachment = std::move(mesh);
    } else {
      auto rectangle = std::make_shared<RegionAttachment>();
      rectangle->placement = ReadPlacement(json, what);
      // An untrimmed width of 0 means that the region's own size is to be used.
      const Vector2 untrimmed = region->untrimmedSize.x > 0 ? region->untrimmedSize : region->size;
      // A size in the file is in pixels too, and it stands for the whole untrimmed picture, not
      // just the kept part.
      rectangle->size = (json.contains("size") ? ReadVector2(json["size"], what) : untrimmed) * kUnitsPerPixel;
      attachment = std::move(rectangle);
    }
    attachment->name = name;
    attachment->region = std::move(region);
    if (json.contains("color")) attachment->color = ReadColor(json["color"], what);
    // Checked before Set, so that a second entry can't quietly take the first one's place. The
    // same name may still occur in another slot or another skin.
    if (skin.Find(slot, name)) throw Error("{}: it is there twice", what);
    skin.Set(slot, name, std::move(attachment));
  }

  void CheckAttachment(std::string_view where, int slot, const std::string& name) const {
    for (const auto& skin : asset_->skins) {
      // One skin that has it is enough. If that is neither the worn skin nor the default one, the
      // slot just shows nothing, as Skeleton::FindAttachment then gives null.
      if (skin->Find(slot, name)) return;
    }
    throw Error("{}: no skin has an attachment \"{}\" for slot \"{}\"", where, name, asset_->slots[slot].name);
  }

  void ReadAnimations(const Json& json) {
    CheckObject(json, "animations");
    // Comes after bones, slots and skins, because every name in an animation is checked against
    // them here and only indices go into the clip.
    for (const auto& [name, animation] : json.items()) {
      const std::string where = fmt::format("animation \"{}\"", name);
      CheckKeys(animation, {"bones", "slots"}, where);
      SkeletonClip clip;
      if (animation.contains("bones")) {
        CheckObject(animation["bones"], where);
        for (const auto& [boneName, keys] : animation["bones"].items()) {
          const std::string at = fmt::format("{}, bone \"{}\"", where, boneName);
          CheckKeys(keys, {"position", "rotation", "scale"}, at);
          BoneKeys& bone = clip.bones.emplace_back(FindBone(boneName, at), BoneKeys()).second;
          // An offset from the setup position and not a place of its own, but still a length, so
          // it is converted to units as well.
          ReadKeys(keys, "position", at, bone.position, clip.duration,
                   [](const Json& value, std::string_view w) { return ReadVector2(value, w) * kUnitsPerPixel; });
          ReadKeys(keys, "rotation", at, bone.rotation, clip.duration, &ReadNumber);
          ReadKeys(keys, "scale", at, bone.scale, clip.duration, &ReadScale);
        }
      }
      if (animation.contains("slots")) {
        CheckObject(animation["slots"], where);
        for (const auto& [slotName, keys] : animation["slots"].items()) {
          const std::string at = fmt::format("{}, slot \"{}\"", where, slotName);
          CheckKeys(keys, {"color", "attachment"}, at);
          const int slot = FindSlot(slotName, at);
          SlotKeys& slotKeys = clip.slots.emplace_back(slot, SlotKeys()).second;
          ReadKeys(keys, "color", at, slotKeys.color, clip.duration, &ReadColor);
          ReadKeys(keys, "attachment", at, slotKeys.attachment, clip.duration, &ReadText);
          for (const auto& key : slotKeys.attachment) {
            // An empty name is a valid key that hides the slot, so there is nothing to look up.
            if (!key.value.empty()) CheckAttachment(at, slot, key.value);
          }
        }
      }
      asset_->animations[name] = std::move(clip);
    }
  }

  template <class T, class ReadValue>
  static void ReadKeys(const Json& json, const char* property, std::string_view where, SkeletonKeys<T>& keys,
                       float& duration, ReadValue readValue) {
    // A property without keys keeps its list empty, which tells SkeletonAnimator::Pose to leave it
    // alone.
    if (!json.contains(property)) return;
    const std::string at = fmt::format("{}, {}", where, property);
    for (const Json& keyJson : ReadArray(json[property], at)) {
      if (!keyJson.is_array() || keyJson.size() < 2 || keyJson.size() > 3) {
        throw Error("{}: expected a key [time, value] or [time, value, ease], not {}", at, keyJson.dump());
      }
      SkeletonKey<T> key;
      key.time = ReadNumber(keyJson[0], at);
      // Sampling searches the keys by halves and so needs them sorted. Equal times are allowed and
      // make a jump: of two keys at 1, the first is where the motion arrives and the second where
      // it goes on from.
      if (key.time < 0 || (!keys.empty() && key.time < keys.back().time)) {
        throw Error("{}: its keys must go forward in time from 0", at);
      }
      key.value = readValue(keyJson[1], at);
      // Without a third element the key keeps its default ease.
      if (keyJson.size() == 3) {
        try {
          JsonReader().Read(keyJson[2], TypeOf<Ease>(), &key.ease);
        } catch (const Error& failure) {
          // Throws the error again with the place in front, since the inner reader doesn't know
          // which animation or property it is in.
          throw Error("{}: {}", at, failure.what());
        }
      }
      // All of a clip's properties share this one value, so the clip lasts until its latest key:
      // with keys up to 1.5 on one bone and 2 on another, it is 2. Without keys it stays as it
      // was.
      duration = std::max(duration, key.time);
      keys.push_back(std::move(key));
    }
  }

  AssetFile& file_;
  std::shared_ptr<SkeletonAsset> asset_ = std::make_shared<SkeletonAsset>();
  // Setup matrices from each bone's space to the skeleton's, at the same indices as the asset's
  // bones. Needed only to bind weighted vertices.
  std::vector<glm::mat3> setupWorld_;
  // Goes away with the reader; a shape lives on only in the attachments that use it.
  std::map<std::string, std::shared_ptr<MeshAttachment::Shape>> meshes_;
};

// The temporary reader lasts until Read returns, and the asset outlives it through the shared
// pointer.
std::shared_ptr<Asset> ImportSkeleton(AssetFile& file) { return SkeletonReader(file).Read(); }

}  // namespace

KILN_CLASS(SkeletonAsset);
KILN_IMPORTER(".skeleton", ImportSkeleton);

}  // namespace kiln
