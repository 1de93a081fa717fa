#pragma once

#include "effects/trails/scratch_render.h"
#include "kiln/graphics/camera.h"
#include "kiln/kiln.h"
#include "kiln/physics/3d/collider.h"
#include "kiln/ui/ui_rect.h"

namespace plumwick {

/// Draws short glowing slash trails over its camera's picture, and turns the drags that the scene's input sends it by
/// name ("OnDragStart", "OnDrag" with the pointer's movement in pixels, "OnDragEnd") into events, with hits of the
/// moving pointer on a target. Slashes come from AddScratch; one trail can follow a UI object. Trails are pooled, so
/// steady use allocates nothing.
class PMScratch : public kiln::Component {
 public:
  kiln::Event<kiln::Vector2, kiln::Vector2, kiln::Ref<kiln::SceneObject>> OnTriggerHit;
  kiln::Event<kiln::Ref<PMScratch>, kiln::Vector2> OnScratchDragMoving;
  kiln::Event<kiln::Ref<PMScratch>> OnScratchDragBegin;
  kiln::Event<kiln::Ref<PMScratch>> OnScratchDragEnd;

  float ScratchWith = 0.015f;
  kiln::Color TopColor{1, 0.19f, 0, 0.78f};
  kiln::Color BottomColor{1, 0.19f, 0, 0.78f};
  kiln::Color MidColor = kiln::Color::White();
  float ZValue = 0;
  float ForwardLength = 0.02f;
  float DieoutTime = 0.02f;
  float MinWith = 0.001f;
  float HitPlaneDis = 100;
  kiln::Ref<kiln::SceneObject> HitTarget;
  kiln::Ref<kiln::ParticleEmitter> Effect;

  bool IsEnable() const { return mIsEnable; }
  void SetIsEnable(bool isEnable);

  void Clear();
  void AddScratch(const kiln::Vector2& star, const kiln::Vector2& end);
  void AddScratch(const kiln::Vector2& star, const kiln::Vector2& end, float with, float forwardLength,
                  const kiln::Color& bottomColor, const kiln::Color& topColor, const kiln::Color& midColor,
                  float zvalue, float dieoutTime, float minWith);
  void Follow2DObject(const kiln::Ref<kiln::UiRect>& follower,
                      const kiln::Vector2& followOffsetInGL = kiln::Vector2(0));

  void OnDragStart();
  void OnDrag(const kiln::Vector2& delta);
  void OnDragEnd();

  /// Trail 0 is also the trail that follows.
  const std::vector<std::unique_ptr<PMScratchRender>>& DragTrails() const { return mRenders; }
  const std::vector<std::unique_ptr<PMScratchRender>>& Slashes() const { return mHitScratchs; }

  /// The camera that places the followed UI object on the screen; the UI's own camera unless set.
  kiln::Ref<kiln::Camera> mUICamera;

  static void Describe(kiln::Class<PMScratch>& c);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void DrawTrails();
  PMScratchRender& FreeTrail(std::vector<std::unique_ptr<PMScratchRender>>& pool);
  PMScratchRender* TrailOf(int fingerId);
  void ApplySettings(PMScratchRender& trail);
  kiln::Vector2 FollowPoint() const;
  kiln::Ref<kiln::Camera> FollowCamera() const;
  void HitTest(const kiln::Vector2& delta);
  static int FirstFinger();

  std::shared_ptr<kiln::Material> mMaterial;
  std::vector<std::unique_ptr<PMScratchRender>> mRenders;
  std::vector<std::unique_ptr<PMScratchRender>> mHitScratchs;
  kiln::Ref<kiln::BoxCollider> mBoxCollider;
  bool mIsEnable = true;
  kiln::Ref<kiln::UiRect> mFollow2DObject;
  kiln::Vector2 mFollowOffset{0};
};

}  // namespace plumwick
