/*
 * Simulates a pool of liquid as a closed mesh: a surface of spokes and rings around a centre, a
 * flat bottom at local height 0 and a wall between their rims. Rays cast outwards fit the rim to
 * the colliders around it. The first frame fixes the vertex layout and the triangles; after that
 * an update lays the surface out again if the base height changed, sums the waves into the
 * heights, ages the waves and derives the normals. Presses and the AddWave methods only append to
 * the wave list, which the next update reads.
 */
#include "effects/water/fluid_wave.h"

#include "kiln/graphics/draw.h"
#include "kiln/input/input.h"
#include "kiln/physics/3d/physics.h"

namespace plumwick {

using namespace kiln;

namespace {

/// The turn that the spokes share out: a little short of a whole one, so the last gap is a little wider.
constexpr float kSpokeTurn = 6.28f;

/// Half the width of a debug line, as a share of its distance from the camera: about two pixels across.
constexpr float kDebugHalfWidth = 0.0015f;
constexpr Color32 kDebugRed{255, 0, 0, 255};

}  // namespace

// Only marks the height as changed; the next LayOutSurface casts the rim again and moves the
// collider. A non-finite height is refused and the old one stays.
void PMFluidWave::SetBaseHeight(float height) {
  if (!std::isfinite(height)) {
    LogError("PMFluidWave on \"{}\": a height must be a number", Object().Name());
    return;
  }
  mBaseHeight = height;
  mBaseHeightDirty = true;
}

// Before the first frame there is no renderer, so the colour is only stored and OnFirstFrame hands
// it to the material. SetSmoothValue works the same way.
void PMFluidWave::SetColor(const Color& color) {
  mColor = color;
  if (mMeshRender) mMeshRender->OwnMaterial()->SetMainColor(color);
}

void PMFluidWave::SetSmoothValue(float value) {
  mSmoothValue = value;
  if (mMeshRender) mMeshRender->OwnMaterial()->SetFloat("_Smooth", value);
}

void PMFluidWave::OnFirstFrame() {
  if (Precision < 3 || PrecisionCircle < 1) {
    LogError("PMFluidWave on \"{}\": {} spokes and {} rings are too few; it takes at least 3 and 1", Object().Name(),
             Precision, PrecisionCircle);
  }
  // The counts are copied because the buffers and indices are sized from them; a later change of
  // Precision or PrecisionCircle has no effect.
  mSpokes = std::max(Precision, 3);
  mRings = std::max(PrecisionCircle, 1);
  // Makes LayOutSurface below do its work rather than return at once.
  mBaseHeightDirty = true;
  mMesh = std::make_shared<Mesh>();
  mMesh->name = "Fluid wave";
  Object().GetOrAddComponent<MeshFilter>()->SetOwnMesh(mMesh);
  mMeshRender = Object().GetOrAddComponent<MeshRenderer>();
  auto material = Material::Create("PMShader/Fluid Wave");
  if (!material) material = std::make_shared<Material>();
  material->SetMainColor(mColor);
  material->SetFloat("_Smooth", mSmoothValue);
  mMeshRender->SetOwnMaterial(material);

  // One centre, the rings, the bottom rim and the bottom centre. With 40 spokes and 10 rings that
  // is 442 vertices: 0 is the centre, 1 to 400 the rings, 401 to 440 the bottom rim and 441 the
  // bottom centre.
  const size_t count = static_cast<size_t>(mSpokes * mRings + mSpokes + 2);
  mVertices.assign(count, Vector3(0));
  mColors.assign(count, Color::White());
  mNormals.assign(count, kUpVector);
  // The last vertex that waves may move; the bottom comes after it.
  mWaveVerticeEndIndex = mSpokes * mRings;
  mRayTests.assign(static_cast<size_t>(mSpokes), Vector3(0));
  mWaves.reserve(static_cast<size_t>(std::max(MaxWaveCount, 0)));

  BuildIndices();
  mMesh->SetPositions(mVertices);  // so that the triangles have their corners before the layout moves them
  LayOutSurface();
  // Comes after LayOutSurface because both write mRayTests, and the surface and its collider need
  // the rim at the base height. From here on the bottom keeps its shape, even when the base height
  // changes.
  CastRim(0);
  for (int j = 0; j < mSpokes; ++j) mVertices[static_cast<size_t>(Bottom(j))] = {mRayTests[j].x, 0, mRayTests[j].z};
  mVertices.back() = Vector3(0);
  mMesh->SetColors(mColors);
  mMesh->CopyPositions(mVertices);
  mMesh->CopyNormals(mNormals);
  mMesh->SetTriangles(mIndices);
}

// Builds the surface fan, the bands between rings, the bottom fan and the wall, in that order: 6 x
// spokes x (rings + 1) indices, so 2640 for 40 spokes and 10 rings. The two fans list their
// corners in opposite order, so one faces up and the other down. The last spoke joins the first,
// so Ring and Bottom must accept j + 1 equal to the spoke count.
void PMFluidWave::BuildIndices() {
  const int last = mSpokes * mRings + mSpokes + 1;
  mIndices.clear();
  for (int j = 0; j < mSpokes; ++j) mIndices.insert(mIndices.end(), {0, Ring(0, j + 1), Ring(0, j)});
  // With a single ring there are no bands and this loop does not run.
  for (int k = 0; k + 1 < mRings; ++k) {
    for (int j = 0; j < mSpokes; ++j) {
      mIndices.insert(mIndices.end(),
                      {Ring(k, j), Ring(k + 1, j + 1), Ring(k + 1, j), Ring(k, j), Ring(k, j + 1), Ring(k + 1, j + 1)});
    }
  }
  for (int j = 0; j < mSpokes; ++j) mIndices.insert(mIndices.end(), {last, Bottom(j), Bottom(j + 1)});
  for (int j = 0; j < mSpokes; ++j) {
    const int rim = mRings - 1;
    mIndices.insert(mIndices.end(),
                    {Bottom(j), Ring(rim, j), Bottom(j + 1), Ring(rim, j), Ring(rim, j + 1), Bottom(j + 1)});
  }
}

// Fills mRayTests with one local rim point per spoke: where a ray from the centre meets a collider
// of EdgeLayerMask, or the full reach where it meets none. The rays run in world space along unit
// directions, so MaxRadius is a world length, whatever the object's scale.
void PMFluidWave::CastRim(float height) {
  const Transform& transform = GetTransform();
  const Vector3 origin = transform.TransformPoint({0, height, 0});
  // A reach that is no length keeps the rim at the centre rather than send a non-finite point to the mesh.
  const float reach = std::isfinite(MaxRadius) && MaxRadius > 0 ? MaxRadius : 0;
  for (int j = 0; j < mSpokes; ++j) {
    // With 40 spokes they stand 0.157 radians apart.
    const float a = kSpokeTurn / static_cast<float>(mSpokes) * static_cast<float>(j);
    const Vector3 toward = transform.TransformPoint({std::cos(a), height, std::sin(a)}) - origin;
    const float length = glm::length(toward);
    Vector3 rim = origin;
    // An object scaled to nothing gives no direction, and its rim stays at the centre.
    if (length > 0) {
      const Vector3 direction = toward / length;
      const auto hit = Physics::CastRay({origin, direction}, reach, EdgeLayerMask);
      rim = hit ? hit->point : origin + direction * reach;
    }
    mRayTests[static_cast<size_t>(j)] = transform.InverseTransformPoint(rim);
  }
}

void PMFluidWave::LayOutSurface() {
  if (!mBaseHeightDirty) return;
  CastRim(mBaseHeight);
  const Vector3 centre{0, mBaseHeight, 0};
  mVertices[0] = centre;
  for (int k = 0; k < mRings; ++k) {
    // Rings stand at even shares of the way to the rim: of 10 rings the first is at 0.1 and the
    // last at 1, on the rim itself.
    const float share = 1.0f / static_cast<float>(mRings) * static_cast<float>(k + 1);
    for (int j = 0; j < mSpokes; ++j) {
      mVertices[static_cast<size_t>(Ring(k, j))] = centre + (mRayTests[j] - centre) * share;
    }
  }
  mMesh->CopyPositions(mVertices);
  mBaseHeightDirty = false;
  if (!mCollider) mCollider = Object().AddComponent<BoxCollider>();
  // The collider is a box of no height at the base level, covering the bounds of the rim in x and
  // z. It stays flat while waves pass, and its corners can reach beyond the surface.
  Vector2 min(INFINITY), max(-INFINITY);
  for (const Vector3& rim : mRayTests) {
    min = glm::min(min, Vector2(rim.x, rim.z));
    max = glm::max(max, Vector2(rim.x, rim.z));
  }
  mCollider->SetSize({max.x - min.x, 0, max.y - min.y});
  mCollider->SetCenter({(max.x + min.x) * 0.5f, mBaseHeight, (max.y + min.y) * 0.5f});
}

void PMFluidWave::OnUpdate() {
  if (!mMesh) return;
  LayOutSurface();
  for (int i = 0; i <= mWaveVerticeEndIndex; ++i) {
    Vector3& vertex = mVertices[static_cast<size_t>(i)];
    // Heights are summed afresh from the base height, so nothing carries over between frames. Only
    // y changes; x and z stay as LayOutSurface put them.
    float height = mBaseHeight;
    for (const PMWaveInfo& wave : mWaves) height += wave.DepthAt({vertex.x, vertex.z});
    // The surface never sinks below the bottom, which lies at 0.
    vertex.y = std::max(0.0f, height);
  }
  mMesh->CopyPositions(mVertices);
  const float dt = Time::Delta();
  // Waves age after they have been used, so a new one first shapes the surface at the age it was
  // added with.
  for (PMWaveInfo& wave : mWaves) wave.Time += dt;
  // Removes at most one finished wave a frame, the latest in the list; three that end together
  // take three frames. The loop must stop after the erase, which invalidates its iterator, and
  // next().base() turns the reverse iterator into the forward one for the same wave.
  for (auto wave = mWaves.rbegin(); wave != mWaves.rend(); ++wave) {
    if (wave->IsOver()) {
      mWaves.erase(std::next(wave).base());
      break;
    }
  }
  UpdateNormals();
  mMesh->CopyNormals(mNormals);
  if (IsDebug) ShowDebug();
}

// Subscribes once for each new main camera, not on every frame.
void PMFluidWave::ShowDebug() {
  // The lines are drawn over the main camera's picture of this frame, from the normals just made.
  if (const Ref<Camera> main = Camera::Main(); main && main != mDebugCamera) {
    mDebugCamera = main;
    main->onAfterRender.Add(this, [this] { DrawNormals(); });
  }
  LogInfo("Wave Count: {}", mWaves.size());
}

void PMFluidWave::DrawNormals() {
  // A camera that was the main one earlier still calls this, so only the latest one draws. Turning
  // IsDebug off silences the callback without removing it.
  if (!IsDebug || Camera::Current() != mDebugCamera) return;
  const Transform& transform = GetTransform();
  const Vector3 eye = mDebugCamera->GetTransform().Position();
  mDebugLines.clear();
  for (size_t i = 0; i < mVertices.size(); ++i) {
    const Vector3 from = transform.TransformPoint(mVertices[i]);
    const Vector3 to = transform.TransformPoint(mVertices[i] + mNormals[i]);
    // The side is at right angles to both the line and the view, so the quad faces the camera. Its
    // size grows with distance to look equally thick: 0.015 each way at 10 units.
    const Vector3 side = Normalized(glm::cross(to - from, from - eye)) * glm::distance(from, eye) * kDebugHalfWidth;
    for (const Vector3& corner : {from - side, from + side, to + side, to - side}) {
      mDebugLines.push_back({corner, Vector2(0), kDebugRed});
    }
  }
  Draw::Quads(DrawStyle{}, mDebugLines);
}

// Sums the cross products of neighbouring edges before normalizing, so larger faces count for
// more. The order of each product makes a flat surface point up: for spokes along x and z, z cross
// x is +y. Bottom vertices are not visited and keep the normal they were given at the start.
void PMFluidWave::UpdateNormals() {
  const Vector3& v0 = mVertices[0];
  Vector3 sum(0);
  for (int j = 0; j < mSpokes; ++j) {
    sum += glm::cross(mVertices[static_cast<size_t>(Ring(0, j + 1))] - v0,
                      mVertices[static_cast<size_t>(Ring(0, j))] - v0);
  }
  mNormals[0] = Normalized(sum);
  for (int k = 0; k < mRings; ++k) {
    for (int j = 0; j < mSpokes; ++j) {
      const Vector3& v = mVertices[static_cast<size_t>(Ring(k, j))];
      const Vector3 next = mVertices[static_cast<size_t>(Ring(k, j + 1))] - v;
      const Vector3 prev = mVertices[static_cast<size_t>(Ring(k, j - 1))] - v;
      // On the rim the outward neighbour is the bottom vertex below it, so the wall bends the
      // rim's normals outwards.
      const Vector3 out = mVertices[static_cast<size_t>(k + 1 < mRings ? Ring(k + 1, j) : Bottom(j))] - v;
      // The first ring has the centre vertex as its inner neighbour.
      const Vector3 in = mVertices[static_cast<size_t>(k > 0 ? Ring(k - 1, j) : 0)] - v;
      const Vector3 normal =
          glm::cross(next, out) + glm::cross(out, prev) + glm::cross(prev, in) + glm::cross(in, next);
      mNormals[static_cast<size_t>(Ring(k, j))] = Normalized(normal);
    }
  }
}

void PMFluidWave::AddWaveInLocalPosition(const Vector2& pos) {
  AddWaveInLocalPosition(pos, MoveSpeed, MaxRange, Frequency, Damping, Duration, DestoryDamping, DestoryDelay);
}

// Drops the wave silently when MaxWaveCount are already running, so a limit of 0 allows none. A
// position that is not finite is dropped too, as it would spread into the heights.
void PMFluidWave::AddWaveInLocalPosition(const Vector2& pos, float moveSpeed, float maxRange, float frequency,
                                         float damping, float duration, float destoryDamping, float destoryDelay) {
  if (static_cast<int>(mWaves.size()) >= MaxWaveCount) return;
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
  // The values go in by position, with duration before damping, unlike the parameter list.
  mWaves.push_back({0, moveSpeed, maxRange, frequency, duration, damping, destoryDamping, destoryDelay, pos});
}

void PMFluidWave::AddWaveInWorldPosition(const Vector3& pos) {
  AddWaveInWorldPosition(pos, MoveSpeed, MaxRange, Frequency, Damping, Duration, DestoryDamping, DestoryDelay);
}

void PMFluidWave::AddWaveInWorldPosition(const Vector3& pos, float moveSpeed, float maxRange, float frequency,
                                         float damping, float duration, float destoryDamping, float destoryDelay) {
  const Vector3 local = GetTransform().InverseTransformPoint(pos);
  // The local height is dropped: a wave starts from a point of the surface plane.
  AddWaveInLocalPosition({local.x, local.z}, moveSpeed, maxRange, frequency, damping, duration, destoryDamping,
                         destoryDelay);
}

// Reacts to the press and not the release, using the first touch or, without one, the pointer. The
// ray must report this very object, so something else in the way takes the press. OnTouch is
// raised even when the wave limit kept the wave from being added.
void PMFluidWave::OnPress(bool isPressed) {
  if (!isPressed) return;
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;
  const auto touches = Input::Touches();
  const Vector2 screen = touches.empty() ? Input::PointerPosition() : touches.front().position;
  const auto hit = Physics::CastRay(camera->ScreenPointToRay(screen));
  if (!hit || hit->Object().Get() != &Object()) return;
  AddWaveInWorldPosition(hit->point);
  if (OnTouch.HasSubscribers()) OnTouch.Raise(this);
}

void PMFluidWave::Describe(Class<PMFluidWave>& c) {
  using Self = PMFluidWave;
  using Local = void (Self::*)(const Vector2&, float, float, float, float, float, float, float);
  using World = void (Self::*)(const Vector3&, float, float, float, float, float, float, float);
  // The saved fields bind to the members directly, while the properties go through the setters
  // that also update the material or mark the height. The drag messages at the end are accepted
  // and do nothing.
  c.Event("OnTouch", &Self::OnTouch)
      .Field("MoveSpeed", &Self::MoveSpeed, kSetting)
      .Field("MaxRange", &Self::MaxRange, kSetting)
      .Field("Frequency", &Self::Frequency, kSetting)
      .Field("Duration", &Self::Duration, kSetting)
      .Field("Damping", &Self::Damping, kSetting)
      .Field("DestoryDamping", &Self::DestoryDamping, kSetting)
      .Field("DestoryDelay", &Self::DestoryDelay, kSetting)
      .Field("MaxRadius", &Self::MaxRadius, kSetting)
      .Field("Precision", &Self::Precision, kSetting)
      .Field("PrecisionCircle", &Self::PrecisionCircle, kSetting)
      .Field("IsDebug", &Self::IsDebug, kSetting)
      .Field("MaxWaveCount", &Self::MaxWaveCount, kSetting)
      .Field("EdgeLayerMask", &Self::EdgeLayerMask, kSetting)
      .Field("mBaseHeight", &Self::mBaseHeight, kSaved)
      .Field("mColor", &Self::mColor, kSaved)
      .Field("mSmoothValue", &Self::mSmoothValue, kSaved)
      .Property("BaseHeight", &Self::BaseHeight, &Self::SetBaseHeight)
      .Property("Color", &Self::GetColor, &Self::SetColor)
      .Property("SmoothValue", &Self::SmoothValue, &Self::SetSmoothValue)
      .Method("AddWaveInLocalPosition", static_cast<void (Self::*)(const Vector2&)>(&Self::AddWaveInLocalPosition))
      .Names({"pos"})
      .Method("AddWaveInLocalPosition", static_cast<Local>(&Self::AddWaveInLocalPosition))
      .Names({"pos", "moveSpeed", "maxRange", "frequency", "damping", "duration", "destoryDamping", "destoryDelay"})
      .Method("AddWaveInWorldPosition", static_cast<void (Self::*)(const Vector3&)>(&Self::AddWaveInWorldPosition))
      .Names({"pos"})
      .Method("AddWaveInWorldPosition", static_cast<World>(&Self::AddWaveInWorldPosition))
      .Names({"pos", "moveSpeed", "maxRange", "frequency", "damping", "duration", "destoryDamping", "destoryDelay"})
      .Method("OnPress", &Self::OnPress, kMessage)
      .Names({"isPressed"})
      .Method(
          "OnDragStart", [](Self&) {}, kMessage)
      .Method(
          "OnDrag", [](Self&, Vector2) {}, kMessage)
      .Method(
          "OnDragEnd", [](Self&) {}, kMessage);
}

KILN_CLASS(PMFluidWave);

}  // namespace plumwick
