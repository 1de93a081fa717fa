#pragma once

#include "kiln/graphics/materials/material.h"
#include "kiln/graphics/textures/render_texture.h"
#include "kiln/kiln.h"
#include "kiln/physics/3d/physics.h"

namespace plumwick {

/// Lets a child draw on a 3D object: its material shows a render texture into which a brush is stamped wherever a ray
/// meets the object's (not convex) mesh collider. Strokes stay inside a central rectangle or a circle, may wrap around
/// the edges, and a coarse grid of cells tells how much of the board has been drawn on.
class PMDrawingboard : public kiln::Component {
 public:
  bool IsCircleLimit = false;
  float CircleLimitRadius = 1;
  kiln::Vector2 LimitRange{0.9f, 0.9f};

  /// Steps of a line; 0 counts as 1.
  int Linegap = 8;
  int TextureWith = 256;
  int TextureHeigth = 256;
  std::shared_ptr<kiln::Texture> PaintBrush;
  int FillTileNum = 10;
  bool IsSeamless = false;
  std::string PaintShader = "PMShader/Draw Texture";
  kiln::Color ClearColor{1, 1, 1, 0};

  /// Stamps where the main camera's ray through that screen point meets the board. True when something was drawn.
  bool DrawPoint(const kiln::Vector3& screenPos, const kiln::Color& color, const kiln::Vector2& scale);
  bool DrawPoint(const kiln::Ray& ray, const kiln::Color& color, const kiln::Vector2& scale);

  /// Linegap + 1 stamps, from one step after the start to one step beyond the end.
  void DrawLine(const kiln::Vector3& screenStartPos, const kiln::Vector3& screenEndPos, const kiln::Color& color,
                const kiln::Vector2& scale);

  /// Whether at least that fraction of the grid's cells has been drawn on.
  bool IsFinishDraw(float passingRate) const;

  void Clear();
  void SetPaintBrushShader(const std::string& name);

  const std::shared_ptr<kiln::RenderTexture>& Board() const { return mRenderTexture; }
  int FillCount() const { return mCurFillCount; }

  static void Describe(kiln::Class<PMDrawingboard>& c);

 private:
  void OnCreate() override;
  void OnFirstFrame() override { Clear(); }
  void OnTeardown() override;

  void Stamp(const kiln::Vector2& pixel, const kiln::Color& color, const kiln::Vector2& scale);
  kiln::Vector2 Limit(kiln::Vector2 uv) const;
  void MarkCell(const kiln::Vector2& uv);

  std::shared_ptr<kiln::RenderTexture> mRenderTexture;
  std::shared_ptr<kiln::Texture> mNoneTexture;
  std::shared_ptr<kiln::Material> mPaintMat;
  std::vector<bool> mFillSign;
  int mCurFillCount = 0;
  kiln::Vector2 mTileLocationSize{0.1f};
};

}  // namespace plumwick
