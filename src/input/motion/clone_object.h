#pragma once

#include "kiln/kiln.h"

namespace plumwick {

/// Shows a flying copy of an object: Clone places a copy where the target is, shows and hides parts of it, and flies it
/// to a destination while it scales and turns; DestroyClone flies it back and removes it, or removes it at once. The
/// tweens of one component share a name, so DestroyClone stops those of every copy it made.
class CloneObject : public kiln::Component {
 public:
  kiln::Ref<kiln::SceneObject> target;  ///< None is its own object.
  kiln::Ref<kiln::SceneObject> clone;   ///< The copy that the last Clone made.
  /// Paths under the copy.
  std::vector<std::string> displayList;
  std::vector<std::string> hideList;
  float cloneDuration = 0.2f;
  float destroyDuration = 0.2f;
  kiln::Vector3 offset;  ///< Added to the destination.
  kiln::Vector3 scale{1};
  kiln::Vector3 angle;

  /// `callback`, which may be none, is called when the flight ends.
  kiln::Ref<kiln::SceneObject> Clone(kiln::Ref<kiln::Transform> parent, kiln::Vector3 worldPosition,
                                     kiln::Action callback);
  /// Without a copy, only calls `callback`.
  void DestroyClone(bool reverseBack, kiln::Action callback);

  /// What its tweens are named: its number and "[CloneObject]".
  std::string TweenName() const;

  static void Describe(kiln::Class<CloneObject>& c);

 private:
  void OnCreate() override;
  void Remove(kiln::Action callback);

  kiln::Vector3 m_OriginalPosition;
  kiln::Vector3 m_OriginalScale;
  kiln::Vector3 m_OriginalAngle;
};

}  // namespace plumwick
