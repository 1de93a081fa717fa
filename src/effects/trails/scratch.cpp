/*
 * Keeps two pools of ribbons, one for drags and following and one for slashes, and draws both from
 * a callback after the camera on its own object has rendered. Drag messages claim a trail by
 * finger id, raise events and probe for the target, but add no points themselves; points come from
 * AddScratch and from the followed UI object. Drawing also ages the ribbons, so a trail returns to
 * its pool by being drawn until two points are left. Trail 0 of the drag pool must exist from
 * OnCreate on, because the following code takes it without a check.
 */
#include "effects/trails/scratch.h"

#include "kiln/graphics/screen.h"
#include "kiln/input/input.h"
#include "kiln/physics/3d/physics.h"
#include "kiln/ui/canvas.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr char kEffectName[] = "ScratchRender--Effect";
// Pixels between two probes along a pointer move.
constexpr float kProbeStep = 8;
constexpr float kCatcherSide = 999;

const Color kSlashYellow{1, 235 / 255.0f, 4 / 255.0f, 1};

}  // namespace

// Emission is switched off before the first FreeTrail, which copies Effect's object. That call
// finds an empty pool and so makes trail 0.
void PMScratch::OnCreate() {
  mMaterial = Material::Create("PMShader/Scratch");
  if (Effect) Effect->emissionEnabled = false;
  ApplySettings(FreeTrail(mRenders));
  if (const Ref<Camera> camera = Object().GetComponent<Camera>())
    camera->onAfterRender.Add(this, [this] { DrawTrails(); });
}

void PMScratch::OnFirstFrame() {
  mBoxCollider = Object().AddComponent<BoxCollider>();
  mBoxCollider->SetSize({kCatcherSide, kCatcherSide, 0});
  mBoxCollider->SetCenter(kForwardVector * HitPlaneDis);
  mBoxCollider->SetEnabled(mIsEnable);
}

// May come before the first frame, when there is no collider yet; OnFirstFrame then applies the
// stored flag. Trails are emptied on enabling as well as on disabling.
void PMScratch::SetIsEnable(bool isEnable) {
  mIsEnable = isEnable;
  if (mBoxCollider) mBoxCollider->SetEnabled(isEnable);
  Clear();
}

// Empties the trails but leaves IsUsed and Tag alone, so a drag under way keeps its trail.
void PMScratch::Clear() {
  for (auto* pool : {&mRenders, &mHitScratchs}) {
    for (const auto& trail : *pool) trail->Clear();
  }
  if (Effect) Effect->emissionEnabled = false;
}

// Gives a trail that no drag holds and that has at most two points, searching from the newest, or
// else adds one. The limit is two and not zero because a ribbon stops drawing and ageing at two
// points and would not shrink further. A new trail gets its own copy of Effect, silent until a
// drag or a followed object turns it on.
PMScratchRender& PMScratch::FreeTrail(std::vector<std::unique_ptr<PMScratchRender>>& pool) {
  for (auto trail = pool.rbegin(); trail != pool.rend(); ++trail) {
    if ((*trail)->PointCount() <= 2 && !(*trail)->IsUsed) return **trail;
  }
  auto& trail = *pool.emplace_back(std::make_unique<PMScratchRender>());
  if (Effect) {
    const Ref<SceneObject> copy = Instantiate(Effect->Object());
    copy->SetName(kEffectName);
    trail.Effect = copy->GetComponent<ParticleEmitter>();
    if (trail.Effect) trail.Effect->emissionEnabled = false;
  }
  return trail;
}

void PMScratch::ApplySettings(PMScratchRender& trail) {
  trail.SetProperties(mMaterial, ScratchWith, ForwardLength, BottomColor, TopColor, MidColor, ZValue, DieoutTime,
                      MinWith);
}

void PMScratch::AddScratch(const Vector2& star, const Vector2& end) {
  AddScratch(star, end, 0.01f, 0.01f, kSlashYellow, kSlashYellow, kSlashYellow, 0, 0.03f, 0.001f);
}

// A slash keeps the settings given here for its whole life: DrawTrails reapplies the component's
// settings to the drag trails only.
void PMScratch::AddScratch(const Vector2& star, const Vector2& end, float with, float forwardLength,
                           const Color& bottomColor, const Color& topColor, const Color& midColor, float zvalue,
                           float dieoutTime, float minWith) {
  PMScratchRender& trail = FreeTrail(mHitScratchs);
  trail.SetProperties(mMaterial, with, forwardLength, bottomColor, topColor, midColor, zvalue, dieoutTime, minWith);
  trail.AddScratch(star, end);
}

Ref<Camera> PMScratch::FollowCamera() const {
  if (mUICamera) return mUICamera;
  // The UI's own camera; none for an overlay canvas, whose world positions are screen pixels already.
  if (mFollow2DObject) {
    if (const Ref<Canvas> canvas = mFollow2DObject->Object().GetComponentInParent<Canvas>()) {
      return canvas->RenderCamera();
    }
  }
  return Camera::Main();
}

// Screen pixels of the followed object, which must be set. The offset is a share of the screen:
// 0.1 across on a screen 1920 wide adds 192 pixels.
Vector2 PMScratch::FollowPoint() const {
  const Vector2 offset = mFollowOffset * Screen::Size();
  const Ref<Camera> camera = FollowCamera();
  const Vector3 world = mFollow2DObject->GetTransform().Position();
  return (camera ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world)) + offset;
}

void PMScratch::Follow2DObject(const Ref<UiRect>& follower, const Vector2& followOffsetInGL) {
  mFollowOffset = followOffsetInGL;
  // Stored before the effect is placed, since FollowCamera and FollowPoint below read it. A null
  // follower ends the following.
  mFollow2DObject = follower;
  PMScratchRender& first = *mRenders.front();
  if (!first.Effect) return;
  if (!follower) {
    first.Effect->emissionEnabled = false;
    return;
  }
  first.Effect->emissionEnabled = true;
  const Ref<Camera> camera = FollowCamera();
  first.Effect->GetTransform().SetPosition(camera ? camera->ScreenToWorldPoint({FollowPoint(), 0})
                                                  : Vector3(FollowPoint(), 0));
}

// With no touch, as with a mouse, the id is INT32_MIN, which is also the Tag of an idle trail.
int PMScratch::FirstFinger() {
  const auto touches = Input::Touches();
  return touches.empty() ? INT32_MIN : touches.front().id;
}

PMScratchRender* PMScratch::TrailOf(int fingerId) {
  for (const auto& trail : mRenders) {
    if (trail->Tag == fingerId) return trail.get();
  }
  return nullptr;
}

void PMScratch::OnDragStart() {
  if (!mIsEnable) return;
  if (OnScratchDragBegin.HasSubscribers()) OnScratchDragBegin.Raise(this);
  PMScratchRender& trail = FreeTrail(mRenders);
  trail.IsUsed = true;
  trail.Tag = FirstFinger();
  // Removes up to two points left over from the trail's last use.
  trail.Clear();
}

void PMScratch::OnDrag(const Vector2& delta) {
  if (!mIsEnable) return;
  PMScratchRender* trail = TrailOf(FirstFinger());
  // A drag ends any following. This also stops the emission of trail 0, so it must come before the
  // dragged trail's emission is turned on, as that may be the same trail.
  Follow2DObject(nullptr);
  if (trail && trail->Effect) trail->Effect->emissionEnabled = true;
  const Vector2 force = delta / Screen::Size();
  if (OnScratchDragMoving.HasSubscribers()) OnScratchDragMoving.Raise(this, force);
  if (HitTarget) HitTest(delta);
}

void PMScratch::OnDragEnd() {
  if (!mIsEnable) return;
  if (PMScratchRender* trail = TrailOf(FirstFinger())) {
    trail->IsUsed = false;
    trail->Tag = INT32_MIN;
    if (trail->Effect) trail->Effect->emissionEnabled = false;
  }
  if (OnScratchDragEnd.HasSubscribers()) OnScratchDragEnd.Raise(this);
}

// Probes the stretch the pointer has just covered, and raises at most one hit per move. The last
// probe may lie past the end: a move of 20 pixels is probed at 8, 16 and 24, and one of 5 pixels
// at 8, so even a short move gets a probe.
void PMScratch::HitTest(const Vector2& delta) {
  const Ref<Camera> camera = Camera::Main();
  const float length = glm::length(delta);
  if (!camera || !(length > 0) || !std::isfinite(length)) return;  // an endless move would probe for ever
  const Vector2 direction = delta / length;
  const Vector2 start = Input::PointerPosition() - delta;
  const float reach = std::floor(length);
  for (int k = 1;; ++k) {
    const Vector2 probe = start + direction * (kProbeStep * static_cast<float>(k));
    // All hits along the ray are looked at, so a collider in front, such as this object's own box,
    // does not hide the target.
    for (const RayHit& hit : Physics::CastRayAll(camera->ScreenPointToRay(probe))) {
      if (hit.collider && &hit.collider->Object() == HitTarget.Get()) {
        if (OnTriggerHit.HasSubscribers()) OnTriggerHit.Raise(delta / Screen::Size(), probe, HitTarget);
        return;
      }
    }
    if (kProbeStep * static_cast<float>(k) > reach) return;
  }
}

// Adds the followed object's current position first, so that this frame's ribbon includes it.
// Settings are applied to the drag trails on each draw, so a change shows at once. While disabled
// nothing is drawn, and so nothing ages either.
void PMScratch::DrawTrails() {
  if (!mIsEnable) return;
  if (mFollow2DObject) {
    PMScratchRender& first = *mRenders.front();
    const Vector2 point = FollowPoint();
    first.AddNewPoint(point / Screen::Size());
    if (first.Effect) {
      const Ref<Camera> camera = FollowCamera();
      first.Effect->GetTransform().SetPosition(camera ? camera->ScreenToWorldPoint({point, 0}) : Vector3(point, 0));
    }
  }
  for (const auto& slash : mHitScratchs) slash->Render();
  for (const auto& trail : mRenders) {
    ApplySettings(*trail);
    trail->Render();
  }
}

void PMScratch::Describe(Class<PMScratch>& c) {
  using Self = PMScratch;
  // The casts choose between the two AddScratch overloads, which are registered under the same
  // name.
  c.Event("OnTriggerHit", &Self::OnTriggerHit)
      .Event("OnScratchDragMoving", &Self::OnScratchDragMoving)
      .Event("OnScratchDragBegin", &Self::OnScratchDragBegin)
      .Event("OnScratchDragEnd", &Self::OnScratchDragEnd)
      .Field("ScratchWith", &Self::ScratchWith, kSetting)
      .Field("TopColor", &Self::TopColor, kSetting)
      .Field("BottomColor", &Self::BottomColor, kSetting)
      .Field("MidColor", &Self::MidColor, kSetting)
      .Field("ZValue", &Self::ZValue, kSetting)
      .Field("ForwardLength", &Self::ForwardLength, kSetting)
      .Field("DieoutTime", &Self::DieoutTime, kSetting)
      .Field("MinWith", &Self::MinWith, kSetting)
      .Field("HitPlaneDis", &Self::HitPlaneDis, kSetting)
      .Field("HitTarget", &Self::HitTarget, kSetting)
      .Field("Effect", &Self::Effect, kSetting)
      .Field("mUICamera", &Self::mUICamera)
      .Property("IsEnable", &Self::IsEnable, &Self::SetIsEnable)
      .Method("Clear", &Self::Clear)
      .Method("AddScratch", static_cast<void (Self::*)(const Vector2&, const Vector2&)>(&Self::AddScratch))
      .Names({"star", "end"})
      .Method("AddScratch",
              static_cast<void (Self::*)(const Vector2&, const Vector2&, float, float, const Color&, const Color&,
                                         const Color&, float, float, float)>(&Self::AddScratch))
      .Names({"star", "end", "with", "forwardLength", "bottomColor", "topColor", "midColor", "zvalue", "dieoutTime",
              "minWith"})
      .Method("Follow2DObject", &Self::Follow2DObject)
      .Names({"follower", "followOffsetInGL"})
      .Defaults(Vector2(0))
      .Method("OnDragStart", &Self::OnDragStart, kMessage)
      .Method("OnDrag", &Self::OnDrag, kMessage)
      .Names({"delta"})
      .Method("OnDragEnd", &Self::OnDragEnd, kMessage);
}

KILN_CLASS(PMScratch);

}  // namespace plumwick
