#pragma once

#include "kiln/ui/fingerprint.h"
#include "kiln/ui/ui_mesh.h"
#include "kiln/ui/ui_rect.h"

namespace kiln {

class Canvas;

/// Something that a canvas draws and pointers can hit: after its parent, before its children and its later siblings.
/// An object shows one graphic.
///
/// To make a new kind, override BuildMesh, and either list what the mesh depends on in AddMeshInputs or call MarkDirty
/// when that changes. Its size, its colour and the content of its textures need neither.
class Graphic : public Component {
 public:
  Color color = Color::White();
  std::shared_ptr<Material> material;  ///< None is the plain one. The texture is given to it as "_MainTex".
  bool raycastTarget = true;

  /// Multiplies the colour. It is a control's, to show a press with.
  Color tint = Color::White();

  UiRect& GetRect() const { return UiRect::Of(Object()); }

  /// The nearest canvas, from its own object upwards.
  Ref<Canvas> GetCanvas() const;

  /// Gives the rectangle the size of what is shown, if that has one, and makes its anchors a point.
  virtual void SetNativeSize() {}

  void MarkDirty() { isDirty_ = true; }

  /// Its mesh, which is first rebuilt if it is out of date. A unit covers `pixelsPerUnit` pixels of the screen.
  const UiMesh& CurrentMesh(float pixelsPerUnit = 1);

  /// How often its mesh has been built.
  uint32_t MeshVersion() const { return meshVersion_; }

  /// Whether its origin is moved to a whole pixel, even on a canvas that is not pixel perfect.
  virtual bool SnapsToPixels() const { return false; }

  static void Describe(Class<Graphic>& c);

 protected:
  /// Adds the rectangle. An override calls it.
  void OnCreate() override { GetRect(); }

  /// Fills an empty mesh, and changes nothing in the scene. If it throws, that is logged and nothing is drawn.
  virtual void BuildMesh(UiMesh& mesh) = 0;
  virtual void AddMeshInputs(Fingerprint& /*inputs*/) const {}

  /// As of the latest CurrentMesh.
  float PixelsPerUnit() const { return pixelsPerUnit_; }

  /// What SetNativeSize does, once it knows the size.
  void TakeSize(const Vector2& size);

 private:
  UiMesh mesh_;
  Fingerprint inputs_;
  float pixelsPerUnit_ = 1;
  uint32_t meshVersion_ = 0;
  bool isDirty_ = true;
};

}  // namespace kiln
