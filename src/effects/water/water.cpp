/*
 * Builds the grid mesh of a water object, writes its wave settings into the material and feeds
 * that material a refraction picture. Creation hooks BeforeRender to the mesh renderer; each call
 * there finds or makes the refraction camera, gives it a texture if it has none, moves it to the
 * main camera's pose and binds the texture to the material. The three Reset methods can also be
 * called by script or message, and a changed setting shows once its own Reset method has run.
 */
#include "effects/water/water.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr int kDepthBits = 24;
constexpr float kDirectionScale = 0.1f;

// One wave's value goes into a shader vector of four; the zeros leave the other three places
// empty.
Vector4 First(float value) { return {value, 0, 0, 0}; }

}  // namespace

void Water::OnCreate() {
  ResetMesh();
  ResetWave();
  Object().SetLayer(kWaterLayer);
  if (const Ref<Camera> main = Camera::Main()) main->makesDepthTexture = true;
  if (const Ref<MeshRenderer> renderer = Object().GetComponent<MeshRenderer>()) {
    // Waves and refraction texture are written to the shared material, so whatever else draws with
    // that material gets them too.
    mMaterial = renderer->SharedMaterial();
    renderer->onWillRender.Add(this, [this] { BeforeRender(); });
  } else {
    LogError("Water on \"{}\" needs a MeshRenderer with a water material", Object().Name());
  }
}

void Water::OnTeardown() {
  if (const Ref<MeshFilter> filter = Object().GetComponent<MeshFilter>()) filter->sharedMesh.reset();
}

void Water::ResetMesh() {
  // A bad size is logged but still gives a grid: 0 x 5 cells become 1 x 5, and a scale that is
  // infinite or no number becomes 1.
  if (TileWidth < 1 || TileHeight < 1 || !std::isfinite(TileScale)) {
    LogError("Water on \"{}\": a grid of {} x {} cells of {} is refused; it has at least one cell", Object().Name(),
             TileWidth, TileHeight, TileScale);
  }
  const int columns = std::max(TileWidth, 1), rows = std::max(TileHeight, 1);
  const float scale = std::isfinite(TileScale) ? TileScale : 1;
  const Ref<MeshFilter> filter = Object().GetOrAddComponent<MeshFilter>();
  std::shared_ptr<Mesh> mesh = filter->sharedMesh ? filter->OwnMesh() : std::make_shared<Mesh>();
  mesh->Clear();
  mesh->name = "_flat";
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  // Half the grid's extent, taken from each vertex to centre the grid on the origin: 10 columns at
  // scale 1 run from -5 to 5 along x.
  const Vector3 half = Vector3(static_cast<float>(columns), 0, static_cast<float>(rows)) * scale / 2.0f;
  // Vertices go row by row, one more per side than there are cells. With 10 columns a row has 11
  // vertices, so k = 12 is column 1 of row 1.
  for (int k = 0; k < (columns + 1) * (rows + 1); ++k) {
    const int c = k % (columns + 1), r = k / (columns + 1);
    positions.push_back(Vector3(static_cast<float>(c) * scale, 0, static_cast<float>(r) * scale) - half);
    // The texture spans the whole grid once, from 0 to 1, however many cells there are.
    uvs.emplace_back(static_cast<float>(c) / static_cast<float>(columns),
                     static_cast<float>(r) / static_cast<float>(rows));
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(6 * columns * rows));
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // b is the cell's first corner and b + columns + 1 the vertex one row further. The two
      // triangles share the diagonal from b to b + columns + 2: with 10 columns, cell 0 gives 0,
      // 12, 1 and 0, 11, 12.
      const int b = i * (columns + 1) + j;
      indices.insert(indices.end(), {b, b + columns + 2, b + 1, b, b + columns + 1, b + columns + 2});
    }
  }
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetTriangles(std::move(indices));
  mesh->RecalculateNormals();
  filter->SetOwnMesh(mesh);
}

void Water::ResetWave() {
  if (!mMaterial) return;
  // WaveDirection is in degrees: 0 gives the direction (0, 0.1) and 90 gives about (0.1, 0).
  const float radians = glm::radians(WaveDirection);
  mMaterial->SetVector("_GDirectionAB",
                       {std::sin(radians) * kDirectionScale, std::cos(radians) * kDirectionScale, 0, 0});
  mMaterial->SetVector("_GDirectionCD", Vector4(0));
  mMaterial->SetVector("_GAmplitude", First(WaveAmplitude));
  mMaterial->SetVector("_GFrequency", First(WaveFrequency));
  mMaterial->SetVector("_GSteepness", First(WaveSteepness));
  mMaterial->SetVector("_GSpeed", First(WaveSpeed));
}

// Replaces the refraction texture by one sized from the main camera and draws into it straight
// away. A 1920 x 1080 camera at a precision of 0.5 gives 960 x 540. After a refused size the
// camera keeps the texture it had.
void Water::ResetRefractionTexture() {
  const Ref<Camera> main = Camera::Main();
  if (!mRefractionCamera || !main) return;
  // Measured before it becomes a count, since a size that is no number or too large has no count.
  const float width = std::floor(static_cast<float>(main->PixelWidth()) * RenderTexturePrecision);
  const float height = std::floor(static_cast<float>(main->PixelHeight()) * RenderTexturePrecision);
  // A side that is no number fails the comparison and is refused like one that is too small or too
  // large.
  const auto fits = [](float side) { return side >= 1 && side <= static_cast<float>(kLongestTextureSide); };
  if (!fits(width) || !fits(height)) {
    LogError("Water on \"{}\": a refraction picture cannot be {} x {}", Object().Name(), width, height);
    return;
  }
  auto texture = std::make_shared<RenderTexture>(static_cast<int>(width), static_cast<int>(height), kDepthBits);
  texture->name = Object().Name() + " refraction";
  mRefractionCamera->targetTexture = texture;
  mRefractionCamera->Render();
}

void Water::BeforeRender() {
  const Ref<Camera> main = Camera::Main();
  if (!mRefractionCamera) {
    const std::string name = Object().Name() + std::string(kCameraSuffix);
    // An object of this name is taken over instead of making a second one. If it has no camera it
    // is destroyed, and a new one is made under the same name.
    if (const Ref<SceneObject> found = SceneObject::Find(name)) {
      mRefractionCamera = found->GetComponent<Camera>();
      if (!mRefractionCamera) found->DestroyNow();
    }
    if (!mRefractionCamera && main) {
      mRefractionCamera = SceneObject::Create(name)->AddComponent<Camera>([&](Camera& camera) {
        // These settings are copied once, when the camera is made; later calls follow only the
        // main camera's position and rotation.
        camera.clearFlags = main->clearFlags;
        camera.backgroundColor = main->backgroundColor;
        camera.cullingMask = ~(1 << kWaterLayer);
        camera.orthographic = main->orthographic;
        camera.orthographicSize = main->orthographicSize;
        camera.fieldOfView = main->fieldOfView;
        camera.nearClipPlane = main->nearClipPlane;
        camera.farClipPlane = main->farClipPlane;
        camera.depth = main->depth - 1;  // its picture is ready before the water is drawn
      });
    }
  }
  if (!mRefractionCamera) return;
  // A camera that has a texture keeps it, so a new screen size or RenderTexturePrecision needs a
  // call of ResetRefractionTexture.
  if (!mRefractionCamera->targetTexture) ResetRefractionTexture();
  if (main) {
    main->makesDepthTexture = true;  // a main camera that came after the water in its scene has not been asked yet
    mRefractionCamera->GetTransform().SetPosition(main->GetTransform().Position());
    mRefractionCamera->GetTransform().SetRotation(main->GetTransform().Rotation());
  }
  // Bound again on each call, because ResetRefractionTexture puts a new texture on the camera
  // without telling the material.
  if (mRefractionCamera->targetTexture && mMaterial) {
    mMaterial->SetTexture("_RefractionTex", mRefractionCamera->targetTexture);
  }
}

void Water::Describe(Class<Water>& c) {
  c.Field("TileWidth", &Water::TileWidth, kSetting)
      .Field("TileHeight", &Water::TileHeight, kSetting)
      .Field("TileScale", &Water::TileScale, kSetting)
      .Field("WaveAmplitude", &Water::WaveAmplitude, kSetting)
      .Field("WaveFrequency", &Water::WaveFrequency, kSetting)
      .Field("WaveSteepness", &Water::WaveSteepness, kSetting)
      .Field("WaveSpeed", &Water::WaveSpeed, kSetting)
      .Field("WaveDirection", &Water::WaveDirection, kSetting)
      .Field("RenderTexturePrecision", &Water::RenderTexturePrecision, kSetting)
      .Property("mRefractionCamera", &Water::RefractionCamera)
      .Method("ResetMesh", &Water::ResetMesh, kScript | kMessage)
      .Method("ResetWave", &Water::ResetWave, kScript | kMessage)
      .Method("ResetRefractionTexture", &Water::ResetRefractionTexture, kScript | kMessage);
}

KILN_CLASS(Water);

}  // namespace plumwick
