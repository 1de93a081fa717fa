#pragma once

#include "kiln/graphics/camera.h"
#include "kiln/graphics/renderers/mesh_renderer.h"
#include "kiln/kiln.h"

namespace plumwick {

/// Turns its object into a flat canvas to colour, erase, scratch off and stamp patterns on. The picture lives in render
/// textures and is never read back. One unit of the object's space is 100 texels, and the canvas is centred on it.
///
/// A stroke gathers in a mask and shows, in the brush's colour or through the scratch picture, on a stroke layer over
/// the canvas; it joins the canvas when the mode, the colour or the scratch picture changes, or when asked.
class Paint : public kiln::Component {
 public:
  enum class Mode { Color, Erase, Scratch, ScratchCover, Pattern };

  /// While set, the primary pointer draws under itself whenever it is held.
  bool debugDraw = false;
  Mode mode = Mode::Color;
  kiln::Ref<kiln::Camera> drawCamera;
  int canvasWidth = 512;
  int canvasHeight = 512;
  bool canvasSizeFollowClearTexture = true;
  std::shared_ptr<kiln::Texture> brushTexture;
  kiln::Color brushColor = kiln::Color::Black();
  float brushScale = 1;
  uint32_t drawStep = 1;

  /// Texels between two stamps along the path. 0 counts as 1.
  uint32_t drawSpacing = 1;
  std::shared_ptr<kiln::Texture> scratchTexture;
  std::vector<std::shared_ptr<kiln::Texture>> patternTextures;
  bool randomizePatternTexures = false;
  kiln::Color startCanvasColor = kiln::Color::White();
  bool startClearWithScratchTexture = true;

  /// Extends the stroke to a point of the world and draws it in the current mode.
  void DrawLine(const kiln::Vector3& worldPosition);

  /// The same for a point of `drawCamera`'s screen, at the depth of the canvas.
  void DrawLineByScreenPosition(const kiln::Vector3& screenPosition);

  void SetMode(Mode newMode);

  /// Merges the pending stroke into the canvas.
  void RenderTempToCanvas();

  void Clear(const kiln::Color& color);
  void Clear() { Clear(m_ClearColor); }

  /// A new canvas of that size, filled with `color`.
  void ClearWithNewSize(int width, int height, const kiln::Color& color);

  /// A new canvas covered with `texture` tinted by `color`; of the texture's size when canvasSizeFollowClearTexture.
  void ClearWithTexture(const std::shared_ptr<kiln::Texture>& texture, const kiln::Color& color);

  /// Starts again from the scratch picture, or from startCanvasColor.
  void Initialize();

  /// The finished picture, to save or show elsewhere. It stays this canvas's.
  const std::shared_ptr<kiln::RenderTexture>& GetCanvasRenderTexture() const { return m_CanvasRt; }

  /// The canvas's renderer's. Set before the renderer exists (until its object is first active), they wait for it.
  std::string SortingLayerName() const;
  void SetSortingLayerName(const std::string& name);
  int SortingOrder() const;
  void SetSortingOrder(int order);

  /// The stroke's path in texels, and how far it has gone since its last stamp.
  const std::vector<kiln::Vector2>& Path() const { return m_DrawPathInDrawTexture; }
  float Remainder() const { return m_DrawRemainder; }

  static void Describe(kiln::Class<Paint>& c);

 private:
  void OnCreate() override;
  void OnUpdate() override;
  void OnTeardown() override;

  kiln::Vector2 TexelOf(const kiln::Vector3& worldPosition) const;
  void AddStampsTo(const kiln::Vector2& point, std::vector<kiln::Vector2>& stamps);
  bool IsInside(const kiln::Vector2& point) const;
  void DrawStamps(const kiln::Material& material, const kiln::Texture& texture, std::span<const kiln::Vector2> points);
  void DrawPatterns(std::span<const kiln::Vector2> points);
  void ReleaseTextures();

  int m_PatternTexturesIndex = -1;
  kiln::Ref<kiln::MeshFilter> m_MeshFilter;
  kiln::Ref<kiln::MeshRenderer> m_MeshRenderer;
  std::vector<kiln::Vector2> m_DrawPathInDrawTexture;
  std::vector<kiln::Vector2> m_NewStamps;
  std::vector<kiln::Vertex> m_StampVertices;
  float m_DrawRemainder = 0;
  std::shared_ptr<kiln::RenderTexture> m_TempRt;
  std::shared_ptr<kiln::RenderTexture> m_DrawRt;
  std::shared_ptr<kiln::RenderTexture> m_CanvasRt;
  std::shared_ptr<kiln::RenderTexture> m_CanvasRt2;
  std::shared_ptr<kiln::Material> m_DrawMat;
  std::shared_ptr<kiln::Material> m_EraseMat;
  std::shared_ptr<kiln::Material> m_ScratchMat;
  std::shared_ptr<kiln::Material> m_RenderTempToCanvasMat;
  std::shared_ptr<kiln::Material> m_ClearTexMat;
  Mode m_LastMode = Mode::Color;
  kiln::Color m_LastBrushColor;
  std::shared_ptr<kiln::Texture> m_LastScratchTexture;
  kiln::Color m_ClearColor{1, 1, 1, 0};
  std::optional<std::string> m_PendingLayerName;
  std::optional<int> m_PendingOrder;
};

}  // namespace plumwick
