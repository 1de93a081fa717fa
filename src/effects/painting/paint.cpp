/*
 * Paints brush strokes on a flat canvas mesh by way of four render textures of equal size. A world
 * point becomes a texel, AddStampsTo spaces stamps along the stroke, and DrawLine renders them:
 * colour and scratch strokes gather in m_DrawRt and are composed into m_TempRt, patterns go
 * straight to m_TempRt, and erasing works on m_CanvasRt at once. RenderTempToCanvas later merges
 * m_TempRt into m_CanvasRt, and OnUpdate calls it when the mode, brush colour or scratch texture
 * has changed. OnCreate must come first, as it makes the materials the rest use and ends by
 * building the canvas.
 */
#include "effects/painting/paint.h"

#include <cmath>

#include "kiln/assets/resources.h"
#include "kiln/graphics/draw.h"
#include "kiln/input/input.h"
#include "kiln/system/random.h"

namespace plumwick {

using namespace kiln;

namespace {

// ClearWithNewSize builds the mesh with the inverse, 0.01; the two have to change together, or
// strokes land beside the pointer.
constexpr float kTexelsPerUnit = 100;
constexpr int kDepthBits = 24;
constexpr char kBrushResource[] = "Textures/Brush";

bool SameColor(const Color& a, const Color& b) {
  const Vector4 d = a.ToVector() - b.ToVector();
  return glm::dot(d, d) < 1e-10f;
}

bool IsScratchMode(Paint::Mode mode) { return mode == Paint::Mode::Scratch || mode == Paint::Mode::ScratchCover; }

void ClearTarget(const std::shared_ptr<RenderTexture>& target, const Color& color) {
  const Draw::Scope scope(target);
  Draw::Clear(color);
}

std::shared_ptr<Material> MakeMaterial(std::string_view shader) {
  auto material = Material::Create(shader);
  return material ? material : std::make_shared<Material>();
}

}  // namespace

void Paint::OnCreate() {
  m_DrawMat = MakeMaterial("Paint/Draw");
  m_EraseMat = MakeMaterial("Paint/Erase");
  m_ScratchMat = MakeMaterial("Paint/Scratch");
  m_RenderTempToCanvasMat = MakeMaterial("Paint/Canvas");
  m_RenderTempToCanvasMat->SetFloat("_BlendSrc", static_cast<float>(BlendFactor::kOne));
  m_RenderTempToCanvasMat->SetFloat("_BlendDst", static_cast<float>(BlendFactor::kZero));
  m_ClearTexMat = MakeMaterial("Paint/CoverTexture");
  m_LastScratchTexture = scratchTexture;
  m_LastMode = mode;
  m_LastBrushColor = brushColor;
  if (!brushTexture) brushTexture = Resources::Load<Texture>(kBrushResource);
  if (!brushTexture) LogError("Paint: the built-in brush \"{}\" is missing", kBrushResource);
  if (!drawCamera) drawCamera = Camera::Main();
  m_MeshFilter = Object().GetOrAddComponent<MeshFilter>();
  m_MeshRenderer = Object().GetOrAddComponent<MeshRenderer>();
  if (m_PendingLayerName) m_MeshRenderer->sortingLayerName = *m_PendingLayerName;
  if (m_PendingOrder) m_MeshRenderer->sortingOrder = *m_PendingOrder;
  SetMode(mode);
  Initialize();
}

void Paint::OnTeardown() { ReleaseTextures(); }

// The loop goes over the members' addresses so that each one is left empty; with m_CanvasRt empty,
// DrawLine, RenderTempToCanvas and Clear do nothing.
void Paint::ReleaseTextures() {
  for (auto* texture : {&m_DrawRt, &m_TempRt, &m_CanvasRt, &m_CanvasRt2}) {
    if (*texture) RenderTexture::GiveBack(*texture);
    texture->reset();
  }
}

void Paint::OnUpdate() {
  // A press or release ends the stroke, so the next point starts a new path instead of being
  // joined to the last one by a row of stamps.
  if (Input::PointerWentDown() || Input::PointerWentUp()) {
    m_DrawPathInDrawTexture.clear();
    m_DrawRemainder = 0;
  }
  if (debugDraw && Input::IsPointerHeld()) DrawLineByScreenPosition({Input::PointerPosition(), 0});
  // Pending strokes are merged before a new setting takes hold, because DrawLine rebuilds m_TempRt
  // as a whole with the current colour and scratch texture and would restyle them. A direct
  // SetMode call is noticed here too, since it leaves the former mode in m_LastMode; the call
  // below then makes the two equal.
  if (mode != m_LastMode) {
    RenderTempToCanvas();
    SetMode(mode);
  }
  if (!SameColor(brushColor, m_LastBrushColor)) {
    RenderTempToCanvas();
    m_LastBrushColor = brushColor;
  }
  if (scratchTexture != m_LastScratchTexture) {
    RenderTempToCanvas();
    m_LastScratchTexture = scratchTexture;
  }
}

void Paint::SetMode(Mode newMode) {
  m_LastMode = mode;
  mode = newMode;
  if (IsScratchMode(newMode) && SameColor(brushColor, Color::Black())) brushColor = Color::White();
}

// Local 0 is the canvas centre, and the half size is cut to an integer just as in the mesh: on a
// canvas 512 wide, local x -2.56 gives texel 0 and local x 1 gives 356.
Vector2 Paint::TexelOf(const Vector3& worldPosition) const {
  const Vector3 local = GetTransform().InverseTransformPoint(worldPosition);
  return {local.x * kTexelsPerUnit + static_cast<float>(canvasWidth / 2),
          local.y * kTexelsPerUnit + static_cast<float>(canvasHeight / 2)};
}

bool Paint::IsInside(const Vector2& point) const {
  return point.x >= 0 && point.x <= static_cast<float>(canvasWidth) && point.y >= 0 &&
         point.y <= static_cast<float>(canvasHeight);
}

// Appends the stamps due between the last point and this one. m_DrawRemainder is the distance
// travelled since the last stamp, so the spacing carries on across calls. With spacing 5, a move
// of 12 stamps at 5 and 10 and leaves 2; a following move of 4 stamps at 3 and leaves 1. A
// stroke's first point is stamped as it is.
void Paint::AddStampsTo(const Vector2& point, std::vector<Vector2>& stamps) {
  if (!m_DrawPathInDrawTexture.empty() && m_DrawPathInDrawTexture.back() == point) return;
  m_DrawPathInDrawTexture.push_back(point);
  if (m_DrawPathInDrawTexture.size() < 2) {
    stamps.push_back(point);
    return;
  }
  const Vector2 a = m_DrawPathInDrawTexture[m_DrawPathInDrawTexture.size() - 2];
  const Vector2 b = point;
  const float length = glm::length(b - a);
  const float spacing = static_cast<float>(std::max<uint32_t>(drawSpacing, 1));
  const float remainder = m_DrawRemainder;
  const int count = static_cast<int>((length + remainder) / spacing);
  for (int k = 0; k < count; ++k) {
    const float t = std::clamp((spacing - remainder + static_cast<float>(k) * spacing) / length, 0.0f, 1.0f);
    stamps.push_back(a + (b - a) * t);
  }
  m_DrawRemainder = std::fmod(length + remainder, spacing);
}

// Draws into the current target, so the caller must have a Draw::Scope open. Positions are
// fractions of the canvas: at 512 wide, a 64-wide brush scaled by 0.5 at texel 256 runs from
// 0.46875 to 0.53125. Points are skipped by their centre, so a stamp centred just inside still
// overhangs the edge.
void Paint::DrawStamps(const Material& material, const Texture& texture, std::span<const Vector2> points) {
  const float halfWidth = static_cast<float>(texture.Width()) * brushScale / 2;
  const float halfHeight = static_cast<float>(texture.Height()) * brushScale / 2;
  const float w = static_cast<float>(canvasWidth);
  const float h = static_cast<float>(canvasHeight);
  m_StampVertices.clear();
  for (const Vector2& p : points) {
    if (!IsInside(p)) continue;
    const float left = (p.x - halfWidth) / w, right = (p.x + halfWidth) / w;
    const float bottom = (p.y - halfHeight) / h, top = (p.y + halfHeight) / h;
    m_StampVertices.push_back({{left, bottom, 0}, {0, 0}});
    m_StampVertices.push_back({{right, bottom, 0}, {1, 0}});
    m_StampVertices.push_back({{right, top, 0}, {1, 1}});
    m_StampVertices.push_back({{left, top, 0}, {0, 1}});
  }
  if (m_StampVertices.empty()) return;
  DrawStyle style;
  style.material = &material;
  style.texture = &texture;
  Draw::Quads(style, m_StampVertices, 0);
}

void Paint::DrawPatterns(std::span<const Vector2> points) {
  if (patternTextures.empty()) return;
  const int count = static_cast<int>(patternTextures.size());
  for (const Vector2& p : points) {
    if (!IsInside(p)) continue;
    int index;
    if (randomizePatternTexures) {
      index = Random::Int(0, count);
    } else {
      // Steps on and wraps: with three patterns, 2 is followed by 0. The range test also copes
      // with a list that has become shorter. A point off the canvas does not use up a turn, but an
      // empty entry does.
      index = m_PatternTexturesIndex + 1;
      if (index < 0 || index >= count) index = 0;
      m_PatternTexturesIndex = index;
    }
    const std::shared_ptr<Texture>& texture = patternTextures[index];
    if (!texture) continue;
    m_DrawMat->SetMainTexture(texture);
    m_DrawMat->SetMainColor(brushColor);
    DrawStamps(*m_DrawMat, *texture, std::span(&p, 1));
  }
}

void Paint::DrawLine(const Vector3& worldPosition) {
  if (!m_CanvasRt) return;
  m_NewStamps.clear();
  // Worked out once for both passes below: a second call would find the point already in the path
  // and add no stamps.
  AddStampsTo(TexelOf(worldPosition), m_NewStamps);
  const Texture& brush = brushTexture ? *brushTexture : *Texture::White();

  if (mode == Mode::ScratchCover) {
    const Draw::Scope scope(m_CanvasRt);
    m_EraseMat->SetMainTexture(brushTexture);
    m_EraseMat->SetMainColor(Color::White());
    DrawStamps(*m_EraseMat, brush, m_NewStamps);
  }
  {
    switch (mode) {
      case Mode::Color:
      case Mode::Scratch:
      case Mode::ScratchCover: {
        const Draw::Scope scope(m_DrawRt);
        m_DrawMat->SetMainTexture(brushTexture);
        m_DrawMat->SetMainColor(brushColor);
        DrawStamps(*m_DrawMat, brush, m_NewStamps);
        break;
      }
      case Mode::Erase: {
        const Draw::Scope scope(m_CanvasRt);
        m_EraseMat->SetMainTexture(brushTexture);
        m_EraseMat->SetMainColor(brushColor);
        DrawStamps(*m_EraseMat, brush, m_NewStamps);
        break;
      }
      // Bypasses m_DrawRt, so the rebuild below, which takes its strokes from there, has to leave
      // this mode out.
      case Mode::Pattern: {
        const Draw::Scope scope(m_TempRt);
        DrawPatterns(m_NewStamps);
        break;
      }
    }
  }
  // Composes all strokes since the last merge, not just the new stamps. Color passes a white image
  // in place of the scratch texture, so one material serves both kinds.
  if (mode == Mode::Color || IsScratchMode(mode)) {
    m_ScratchMat->SetTexture("_DrawTex", m_DrawRt);
    m_ScratchMat->SetTexture("_ScratchTex", mode == Mode::Color || !scratchTexture ? Texture::White() : scratchTexture);
    m_ScratchMat->SetColor("_BrushColor", brushColor);
    Draw::Blit(nullptr, m_TempRt, m_ScratchMat.get(), 0);
  }
}

void Paint::DrawLineByScreenPosition(const Vector3& screenPosition) {
  if (!drawCamera) return;
  const Transform& camera = drawCamera->GetTransform();
  // Distance to the canvas along the viewing direction: with the camera at z -10 looking along +z
  // and the canvas at z 0, it is 10.
  const float depth = glm::dot(camera.Forward(), GetTransform().Position() - camera.Position());
  DrawLine(drawCamera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth}));
}

// Merges into m_CanvasRt2 first, as a texture cannot reliably be read while it is drawn to, then
// copies back because the display material is bound to m_CanvasRt.
void Paint::RenderTempToCanvas() {
  if (!m_CanvasRt) return;
  m_RenderTempToCanvasMat->SetTexture("_TempTex", m_TempRt);
  Draw::Blit(m_CanvasRt.get(), m_CanvasRt2, m_RenderTempToCanvasMat.get(), 0);
  // ClearWithTexture leaves its own tint on this material; white replaces it before the copy.
  m_ClearTexMat->SetMainColor(Color::White());
  Draw::Blit(m_CanvasRt2.get(), m_CanvasRt, m_ClearTexMat.get(), 0);
  ClearTarget(m_TempRt, m_ClearColor);
  // Without this, the next DrawLine would compose strokes that are already on the canvas a second
  // time.
  ClearTarget(m_DrawRt, m_ClearColor);
}

void Paint::Clear(const Color& color) {
  if (!m_CanvasRt) return;
  ClearTarget(m_CanvasRt, color);
  ClearTarget(m_CanvasRt2, color);
  ClearTarget(m_TempRt, m_ClearColor);
  ClearTarget(m_DrawRt, m_ClearColor);
}

void Paint::ClearWithNewSize(int width, int height, const Color& color) {
  // Checked before anything is changed, so a refused size keeps the former canvas.
  if (width < 1 || height < 1 || width > kLongestTextureSide || height > kLongestTextureSide) {
    LogError("Paint: a canvas cannot be {} x {} texels", width, height);
    return;
  }
  canvasWidth = width;
  canvasHeight = height;
  const float hw = static_cast<float>(width / 2) * 0.01f;
  const float hh = static_cast<float>(height / 2) * 0.01f;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Paint canvas";
  mesh->SetPositions({{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}});
  mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  if (m_MeshFilter) m_MeshFilter->SetOwnMesh(mesh);

  // Each old texture goes back just before its successor is taken, so that a canvas of the same size gets its own.
  for (auto* texture : {&m_DrawRt, &m_TempRt, &m_CanvasRt, &m_CanvasRt2}) {
    if (*texture) RenderTexture::GiveBack(*texture);
    *texture = RenderTexture::Borrow(width, height, kDepthBits);
  }
  // Made anew because it holds the textures just replaced. Binding m_TempRt beside the canvas
  // gives the shader the strokes that are not merged yet.
  auto display = MakeMaterial("Paint/Canvas");
  display->SetMainTexture(m_CanvasRt);
  display->SetTexture("_TempTex", m_TempRt);
  display->SetTexture("_DrawTex", m_DrawRt);
  if (m_MeshRenderer) m_MeshRenderer->SetOwnMaterial(display);
  Clear(color);
}

// Without a texture, white tinted by the colour is used. Sizing comes first, since it replaces
// m_CanvasRt; if the size is refused, an existing canvas is kept and receives the picture.
void Paint::ClearWithTexture(const std::shared_ptr<Texture>& texture, const Color& color) {
  const bool follows = canvasSizeFollowClearTexture && texture;
  ClearWithNewSize(follows ? texture->Width() : canvasWidth, follows ? texture->Height() : canvasHeight, m_ClearColor);
  if (!m_CanvasRt) return;
  m_ClearTexMat->SetMainColor(color);
  Draw::Blit(texture ? texture.get() : Texture::White().get(), m_CanvasRt, m_ClearTexMat.get(), 0);
}

void Paint::Initialize() {
  if (startClearWithScratchTexture && scratchTexture) {
    ClearWithTexture(scratchTexture, startCanvasColor);
  } else {
    ClearWithNewSize(canvasWidth, canvasHeight, startCanvasColor);
  }
}

std::string Paint::SortingLayerName() const {
  return m_MeshRenderer ? m_MeshRenderer->sortingLayerName : m_PendingLayerName.value_or("Default");
}

// Stored as well as applied, so that a layer set before the renderer exists is picked up by
// OnCreate; SetSortingOrder does the same for the order.
void Paint::SetSortingLayerName(const std::string& name) {
  m_PendingLayerName = name;
  if (m_MeshRenderer) m_MeshRenderer->sortingLayerName = name;
}

int Paint::SortingOrder() const { return m_MeshRenderer ? m_MeshRenderer->sortingOrder : m_PendingOrder.value_or(0); }

void Paint::SetSortingOrder(int order) {
  m_PendingOrder = order;
  if (m_MeshRenderer) m_MeshRenderer->sortingOrder = order;
}

void Paint::Describe(Class<Paint>& c) {
  c.Field("debugDraw", &Paint::debugDraw, kSetting)
      .Field("mode", &Paint::mode, kSetting)
      .Field("drawCamera", &Paint::drawCamera, kSetting)
      .Field("canvasWidth", &Paint::canvasWidth, kSetting)
      .Field("canvasHeight", &Paint::canvasHeight, kSetting)
      .Field("canvasSizeFollowClearTexture", &Paint::canvasSizeFollowClearTexture, kSetting)
      .Field("brushTexture", &Paint::brushTexture, kSetting)
      .Field("brushColor", &Paint::brushColor, kSetting)
      .Field("brushScale", &Paint::brushScale, kSetting)
      .Field("drawStep", &Paint::drawStep, kSetting)
      .Field("drawSpacing", &Paint::drawSpacing, kSetting)
      .Field("scratchTexture", &Paint::scratchTexture, kSetting)
      .Field("patternTextures", &Paint::patternTextures, kSetting)
      .Field("randomizePatternTexures", &Paint::randomizePatternTexures, kSetting)
      .Field("startCanvasColor", &Paint::startCanvasColor, kSetting)
      .Field("startClearWithScratchTexture", &Paint::startClearWithScratchTexture, kSetting)
      .Property("sortingLayerName", &Paint::SortingLayerName, &Paint::SetSortingLayerName)
      .Property("sortingOrder", &Paint::SortingOrder, &Paint::SetSortingOrder)
      .Method("Clear", [](Paint& self) { self.Clear(); })
      .Method("Clear", [](Paint& self, const Color& color) { self.Clear(color); })
      .Names({"color"})
      .Method("ClearWithNewSize", &Paint::ClearWithNewSize)
      .Names({"width", "height", "color"})
      .Method("ClearWithTexture", &Paint::ClearWithTexture)
      .Names({"texture", "color"})
      .Method("DrawLine", &Paint::DrawLine)
      .Names({"worldPosition"})
      .Method("DrawLineByScreenPosition", &Paint::DrawLineByScreenPosition)
      .Names({"screenPosition"})
      .Method("GetCanvasRenderTexture", &Paint::GetCanvasRenderTexture)
      .Method("Initialize", &Paint::Initialize, kScript | kMessage)
      .Method("RenderTempToCanvas", &Paint::RenderTempToCanvas, kScript | kMessage)
      .Method("SetMode", &Paint::SetMode)
      .Names({"newMode"});
}

// A mode added to the enum needs its name here and a case in DrawLine's switch.
KILN_ENUM_AS("Paint.Mode", Paint::Mode, Color, Erase, Scratch, ScratchCover, Pattern);
KILN_CLASS(Paint);

}  // namespace plumwick
