#pragma once

#include "kiln/skeleton/skeleton_animator.h"
#include "kiln/ui/fingerprint.h"

namespace kiln {

/// What the two components that show a skeleton have in common. The skeleton is made when it is first needed, so it can
/// be used before its object has ever been active. It moves in game time, while its component is enabled.
class SkeletonPlayer {
 public:
  std::shared_ptr<SkeletonAsset> asset;
  std::string startingSkin;
  std::string startingAnimation;  ///< Played on track 0.
  bool loops = true;
  float speed = 1;

  /// Makes the skeleton from `asset`, unless there is one already and `overwrite` is false. A starting skin or
  /// animation that the asset lacks is logged.
  void Initialize(bool overwrite);

  // Null without an asset.
  const std::shared_ptr<Skeleton>& GetSkeleton();
  const std::shared_ptr<SkeletonAnimator>& Animator();

  /// As the animator's, but throws without an asset.
  void Play(int track, const std::string& animation, bool isLooping);

  /// Puts on a skin of the asset's, and shows it at once in the present pose. Throws for one that the asset lacks.
  void ChangeSkin(const std::string& skinName);

  /// Puts on a new skin of the skeleton's own, which has the attachments of the default skin and of the present one.
  /// Throws without an asset.
  std::shared_ptr<SkeletonSkin> MakeSkinPrivate();

  /// Shows the present pose now. This also happens by itself late in every frame.
  virtual void Refresh() = 0;

 protected:
  ~SkeletonPlayer() = default;

  void AdvanceFrame();

  /// Of the present pose; empty without an asset.
  const SkeletonGeometry& BuildGeometry();

  /// Whether `geometry` and `extra` differ from what they were at the last call, so that what shows them is out of
  /// date.
  bool HasChanged(const SkeletonGeometry& geometry, Fingerprint extra = {});

  template <class T>
  static Class<T>& DescribePlayer(Class<T>& c) {
    return c.Field("skeletonAsset", &T::asset, kSaved | kScript)
        .Field("startingSkin", &T::startingSkin, kSaved | kScript)
        .Field("startingAnimation", &T::startingAnimation, kSaved | kScript)
        .Field("loops", &T::loops, kSaved | kScript)
        .Field("speed", &T::speed, kSaved | kScript)
        .Property("skeleton", [](T& self) { return self.GetSkeleton(); })
        .Property("animator", [](T& self) { return self.Animator(); })
        .Method("Initialize", [](T& self, bool overwrite) { self.Initialize(overwrite); })
        .Names({"overwrite"})
        .Method("ChangeSkin", [](T& self, const std::string& skin) { self.ChangeSkin(skin); })
        .Names({"skin"})
        .Method("MakeSkinPrivate", [](T& self) { return self.MakeSkinPrivate(); })
        .Method("Refresh", &T::Refresh)
        .Method("Play", [](T& self, int track, const std::string& animation,
                           bool looping) { self.Play(track, animation, looping); })
        .Names({"track", "name", "loops"})
        .Defaults(false);
  }

 private:
  Skeleton& RequireSkeleton();

  std::shared_ptr<Skeleton> skeleton_;
  std::shared_ptr<SkeletonAnimator> animator_;
  SkeletonGeometry geometry_;
  std::optional<Fingerprint> shown_;
};

}  // namespace kiln
