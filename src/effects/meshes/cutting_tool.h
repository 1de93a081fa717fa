#pragma once

#include "effects/meshes/mesh_cutter.h"
#include "kiln/graphics/renderers/mesh_filter.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Makes its object sliceable: a cut by a plane replaces it by two copies of itself, each with one half of the mesh
/// and a mass in proportion to its box's volume. When it first becomes active a piece is pushed away from the cut,
/// and one that is too light is thrown aside and destroyed after a delay. Pieces carry the component, so they can be
/// cut again, though not in the frame in which they were made.
class PMCuttingTool : public kiln::Component {
 public:
  float CutForce = 100;
  bool IsAutoDiscard = true;
  float DiscardMinMass = 0.1f;
  kiln::Vector3 DiscardForceDir{1, 1, 1};
  float DiscardForceScale = 1;
  float DiscardDelay = 2;
  bool IsCollision = false;
  kiln::Vector2 SectionUvOffset{0, 0};
  kiln::Vector2 SectionUvSize{1, 1};
  bool IsQuad = true;
  bool IsCenter = true;
  bool IsDebug = false;

  /// Replaces the object by its piece on side 0 of the world plane (`retGo1`) and on side 1 (`retGo2`). Does nothing,
  /// and gives two empty outputs, while the component is locked.
  void Cut(const kiln::Plane& plane, kiln::Ref<kiln::SceneObject>& retGo1, kiln::Ref<kiln::SceneObject>& retGo2);

  /// The volume of the mesh's box, in the mesh's space, when the component first became active.
  float QueryVolume() const { return mVolume; }
  bool IsLocked() const { return mIsLocked; }

  kiln::Ref<kiln::SceneObject> CreateNewObject(const std::shared_ptr<kiln::Mesh>& mesh, const kiln::Vector3& force);
  void InitForce();
  void DoDestroy();

  static void Describe(kiln::Class<PMCuttingTool>& c);

 private:
  void OnFirstFrame() override;

  kiln::Vector3 mCutForceDir{0};
  bool mIsLocked = true;
  kiln::Ref<kiln::MeshFilter> mMeshFilter;
  std::unique_ptr<PMMeshCutter> mMeshCutter;
  float mVolume = 1;
};

}  // namespace plumwick
