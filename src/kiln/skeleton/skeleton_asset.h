#pragma once

#include "kiln/skeleton/skeleton_skin.h"
#include "kiln/tween/ease.h"

namespace kiln {

struct BoneSetup {
  std::string name;
  int parent;  ///< An earlier bone, or -1.
  Placement placement;
};

struct SlotSetup {
  std::string name;
  int bone;
  std::string attachmentName;  ///< Empty for none.
  Color color;
};

/// A value at a time, and how it goes on to the next key's.
template <class T>
struct SkeletonKey {
  float time = 0;
  T value{};
  Ease ease = Ease::kLinear;
};

/// In order of time. None leave their property alone.
template <class T>
using SkeletonKeys = std::vector<SkeletonKey<T>>;

/// Positions and rotations are added to the setup pose, and scales multiply it.
struct BoneKeys {
  SkeletonKeys<Vector2> position;
  SkeletonKeys<float> rotation;
  SkeletonKeys<Vector2> scale;
};

struct SlotKeys {
  SkeletonKeys<Color> color;
  SkeletonKeys<std::string> attachment;
};

struct SkeletonClip {
  float duration = 0;
  std::vector<std::pair<int, BoneKeys>> bones;
  std::vector<std::pair<int, SlotKeys>> slots;
};

/// A ".skeleton" file (see docs/skeletons.md): what all characters of one kind share. Lengths are in units.
class SkeletonAsset : public Asset {
 public:
  static constexpr std::string_view kDefaultSkin = "default";
  static constexpr float kPixelsPerUnit = 100;

  // Null when there is none.
  std::shared_ptr<SkeletonSkin> FindSkin(std::string_view skinName) const;
  std::shared_ptr<AtlasRegion> FindRegion(std::string_view regionName) const;

  static void Describe(Class<SkeletonAsset>& c);

  std::vector<std::shared_ptr<SkeletonAtlas>> atlases;
  std::vector<BoneSetup> bones;
  std::vector<SlotSetup> slots;  ///< Back to front.
  std::vector<std::shared_ptr<SkeletonSkin>> skins;
  std::map<std::string, SkeletonClip, std::less<>> animations;
};

}  // namespace kiln
