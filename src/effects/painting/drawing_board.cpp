/*
 * Turns a screen point or a ray into brush marks on a render texture and keeps count of the grid
 * cells touched. A ray hit gives a texture coordinate, Limit pulls it into the allowed area, Stamp
 * draws the brush there, and MarkCell records the same limited point for IsFinishDraw. OnCreate
 * has to run first, since it makes the texture, the grid and the paint material that the other
 * methods share. Clear resets the texture and the grid together, so the picture and the count
 * start again in step.
 */
#include "effects/painting/drawing_board.h"

#include "kiln/assets/resources.h"
#include "kiln/graphics/camera.h"
#include "kiln/graphics/draw.h"
#include "kiln/graphics/renderers/renderer.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr char kNoneTexture[] = "Textures/none_texture";
constexpr int kDepthBits = 16;
constexpr float kEdgeMargin = 0.01f;

}  // namespace

void PMDrawingboard::OnCreate() {
  mNoneTexture = Resources::Load<Texture>(kNoneTexture);
  if (!mNoneTexture) mNoneTexture = Texture::White();
  if (!PaintBrush) PaintBrush = mNoneTexture;
  // A refused size leaves mRenderTexture empty, which Stamp and Clear test for; the grid below is
  // made all the same.
  if (TextureWith >= 1 && TextureHeigth >= 1 && TextureWith <= kLongestTextureSide &&
      TextureHeigth <= kLongestTextureSide) {
    mRenderTexture = std::make_shared<RenderTexture>(TextureWith, TextureHeigth, kDepthBits);
    mRenderTexture->name = "Drawing board";
    if (const Ref<Renderer> renderer = Object().GetComponent<Renderer>()) {
      renderer->OwnMaterial()->SetMainTexture(mRenderTexture);
    }
  } else {
    LogError("PMDrawingboard: a board cannot be {} x {} pixels", TextureWith, TextureHeigth);
  }
  const int cells = std::max(FillTileNum, 1);
  FillTileNum = cells;
  mFillSign.assign(static_cast<size_t>(cells) * cells, false);
  mTileLocationSize = Vector2(1.0f / static_cast<float>(cells));
  SetPaintBrushShader(PaintShader);
}

void PMDrawingboard::OnTeardown() {
  // Board() shares ownership, so dropping this pointer alone would not free the texture while
  // another holder is left.
  if (mRenderTexture) mRenderTexture->Destroy();
  mRenderTexture.reset();
  mNoneTexture.reset();
}

void PMDrawingboard::SetPaintBrushShader(const std::string& name) {
  const auto shader = Shader::Find(name);
  mPaintMat = std::make_shared<Material>(shader);
}

bool PMDrawingboard::DrawPoint(const Vector3& screenPos, const Color& color, const Vector2& scale) {
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return false;
  // The camera's own ray through the point: for a perspective camera the line from its position through the point on
  // its near plane, and one that an orthographic camera can use too.
  return DrawPoint(camera->ScreenPointToRay({screenPos.x, screenPos.y}), color, scale);
}

// Goes through all the hits, not just the first, so another object in front of the board does not
// block drawing.
bool PMDrawingboard::DrawPoint(const Ray& ray, const Color& color, const Vector2& scale) {
  bool drew = false;
  for (const RayHit& hit : Physics::CastRayAll(ray)) {
    const auto* collider = dynamic_cast<const MeshCollider*>(hit.collider.Get());
    if (!collider || collider->IsConvex() || &collider->Object() != &Object()) continue;
    const Vector2 uv = Limit(hit.textureCoord);
    const Vector2 size{static_cast<float>(TextureWith), static_cast<float>(TextureHeigth)};
    // Pixel rows run down from the top while uv.y runs up, hence the flip: on a board 256 high,
    // uv.y 0.25 becomes row 192.
    const Vector2 pixel{uv.x * size.x, (1 - uv.y) * size.y};
    // Nine copies, one board size apart, let a brush that overhangs an edge come in at the
    // opposite one. On a board 256 wide, a brush 32 wide at x 250 is also drawn at -6, and that
    // copy reaches in to column 10.
    if (IsSeamless) {
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) Stamp(pixel + Vector2(j - 1, k - 1) * size, color, scale);
      }
    } else {
      Stamp(pixel, color, scale);
    }
    MarkCell(uv);
    drew = true;
  }
  return drew;
}

Vector2 PMDrawingboard::Limit(Vector2 uv) const {
  if (IsCircleLimit) {
    const Vector2 d = uv - Vector2(0.5f);
    const float length = glm::length(d);
    // Points beyond the radius move straight toward the centre: with radius 0.3, (0.9, 0.5)
    // becomes (0.8, 0.5). The second test avoids a division by zero at the exact centre when the
    // radius is negative.
    return length > CircleLimitRadius && length > 0 ? Vector2(0.5f) + d / length * CircleLimitRadius : uv;
  }
  // LimitRange is the share of each side left open: 0.5 gives a margin of 0.25, so coordinates run
  // from 0.26 to 0.74. The inner max keeps the upper bound from falling below the lower, which
  // std::clamp does not permit; at 0 both are 0.51.
  const float mx = (1 - LimitRange.x) * 0.5f;
  const float my = (1 - LimitRange.y) * 0.5f;
  return {std::clamp(uv.x, mx + kEdgeMargin, std::max(mx + kEdgeMargin, 1 - kEdgeMargin - mx)),
          std::clamp(uv.y, my + kEdgeMargin, std::max(my + kEdgeMargin, 1 - kEdgeMargin - my))};
}

// One call marks one cell, whatever the brush's size. The point is already limited, so cells
// outside the limit stay unmarked: with LimitRange 0.5 and 10 tiles, columns and rows 2 to 7 can
// be reached, 36 cells of 100, and a passing rate above 0.36 is never met.
void PMDrawingboard::MarkCell(const Vector2& uv) {
  // The grid keeps the side it was made with: a later change of FillTileNum does not move its cells.
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(mFillSign.size()))));
  if (side < 1) return;
  const int column = std::clamp(static_cast<int>(uv.x / mTileLocationSize.x), 0, side - 1);
  const int row = std::clamp(static_cast<int>(uv.y / mTileLocationSize.y), 0, side - 1);
  const size_t cell = static_cast<size_t>(column) + static_cast<size_t>(side) * static_cast<size_t>(row);
  // Counting a cell on its first visit alone keeps mCurFillCount equal to the number of marked
  // cells.
  if (cell < mFillSign.size() && !mFillSign[cell]) {
    mFillSign[cell] = true;
    ++mCurFillCount;
  }
}

void PMDrawingboard::Stamp(const Vector2& pixel, const Color& color, const Vector2& scale) {
  if (!mRenderTexture || !PaintBrush || !mPaintMat) return;
  mPaintMat->SetMainColor(color);
  const Draw::Scope scope(mRenderTexture);
  Draw::LoadPixelSpace(0, static_cast<float>(TextureWith), static_cast<float>(TextureHeigth), 0);
  // Scale multiplies the brush's own pixel size, and the rectangle is centred on the point: a
  // 64-pixel brush at 0.5 covers 16 pixels to either side.
  const float width = scale.x * static_cast<float>(PaintBrush->Width());
  const float height = scale.y * static_cast<float>(PaintBrush->Height());
  DrawStyle style;
  style.material = mPaintMat.get();
  style.texture = PaintBrush.get();
  Draw::Rectangle(style, {pixel.x - width / 2, pixel.y - height / 2, width, height}, 0);
}

void PMDrawingboard::DrawLine(const Vector3& screenStartPos, const Vector3& screenEndPos, const Color& color,
                              const Vector2& scale) {
  if (Linegap < 0) return;
  const int steps = std::max(Linegap, 1);
  const Vector3 step = (screenEndPos - screenStartPos) / static_cast<float>(steps);
  // Each stamp casts its own ray, so the points are evenly spaced on the screen but not
  // necessarily on the surface.
  for (int i = 1; i <= steps + 1; ++i) DrawPoint(screenStartPos + step * static_cast<float>(i), color, scale);
}

bool PMDrawingboard::IsFinishDraw(float passingRate) const {
  return mFillSign.empty() ? false
                           : static_cast<float>(mCurFillCount) / static_cast<float>(mFillSign.size()) >= passingRate;
}

void PMDrawingboard::Clear() {
  if (mRenderTexture) {
    const auto cover = Material::Create("PMShader/CoverDest");
    const Draw::Scope scope(mRenderTexture);
    if (cover) {
      cover->SetMainColor(ClearColor);
      Draw::LoadPixelSpace(0, static_cast<float>(TextureWith), static_cast<float>(TextureHeigth), 0);
      DrawStyle style;
      style.material = cover.get();
      style.texture = mNoneTexture.get();
      Draw::Rectangle(style, {0, 0, static_cast<float>(TextureWith), static_cast<float>(TextureHeigth)}, 0);
    } else {
      Draw::Clear(ClearColor);
    }
  }
  // Grid and counter go back together, or IsFinishDraw would count cells that are no longer
  // marked.
  std::fill(mFillSign.begin(), mFillSign.end(), false);
  mCurFillCount = 0;
}

// DrawPoint is overloaded, so lambdas pick the version for each entry; Names follows the order of
// the parameters.
void PMDrawingboard::Describe(Class<PMDrawingboard>& c) {
  c.Field("IsCircleLimit", &PMDrawingboard::IsCircleLimit, kSetting)
      .Field("CircleLimitRadius", &PMDrawingboard::CircleLimitRadius, kSetting)
      .Field("LimitRange", &PMDrawingboard::LimitRange, kSetting)
      .Field("Linegap", &PMDrawingboard::Linegap, kSetting)
      .Field("TextureWith", &PMDrawingboard::TextureWith, kSetting)
      .Field("TextureHeigth", &PMDrawingboard::TextureHeigth, kSetting)
      .Field("PaintBrush", &PMDrawingboard::PaintBrush, kSetting)
      .Field("FillTileNum", &PMDrawingboard::FillTileNum, kSetting)
      .Field("IsSeamless", &PMDrawingboard::IsSeamless, kSetting)
      .Field("PaintShader", &PMDrawingboard::PaintShader, kSetting)
      .Field("ClearColor", &PMDrawingboard::ClearColor, kSetting)
      .Property("renderTexture", &PMDrawingboard::Board)
      .Method("DrawPoint", [](PMDrawingboard& self, const Vector3& screenPos, const Color& color,
                              const Vector2& scale) { return self.DrawPoint(screenPos, color, scale); })
      .Names({"screenPos", "color", "scale"})
      .Method("DrawPoint", [](PMDrawingboard& self, const Ray& ray, const Color& color,
                              const Vector2& scale) { return self.DrawPoint(ray, color, scale); })
      .Names({"ray", "color", "scale"})
      .Method("DrawLine", &PMDrawingboard::DrawLine)
      .Names({"screenStartPos", "screenEndPos", "color", "scale"})
      .Method("IsFinishDraw", &PMDrawingboard::IsFinishDraw)
      .Names({"passingRate"})
      .Method("Clear", &PMDrawingboard::Clear, kScript | kMessage)
      .Method("SetPaintBrushShader", &PMDrawingboard::SetPaintBrushShader)
      .Names({"name"});
}

KILN_CLASS(PMDrawingboard);

}  // namespace plumwick
