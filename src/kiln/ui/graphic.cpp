/*
 * Caches the graphic's mesh and rebuilds it only when it is marked dirty or a fingerprint of its
 * area, scale and AddMeshInputs values differs. Each rebuild raises meshVersion_.
 */
#include "kiln/ui/graphic.h"

#include "kiln/graphics/materials/material.h"
#include "kiln/reflect/class.h"
#include "kiln/system/log.h"
#include "kiln/ui/canvas.h"

namespace kiln {

Ref<Canvas> Graphic::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

const UiMesh& Graphic::CurrentMesh(float pixelsPerUnit) {
  Fingerprint inputs;
  inputs.Add(GetRect().Area(), pixelsPerUnit);
  AddMeshInputs(inputs);
  if (!isDirty_ && inputs == inputs_) return mesh_;
  // Cleared before the build, so a mark made while building leads to another.
  isDirty_ = false;
  inputs_ = inputs;
  pixelsPerUnit_ = pixelsPerUnit;
  ++meshVersion_;
  mesh_.Clear();
  // A failed build leaves an empty mesh, not half of one, and is not tried again until an input
  // changes or it is marked dirty.
  if (!Guarded([&] { BuildMesh(mesh_); })) mesh_.Clear();
  return mesh_;
}

void Graphic::TakeSize(const Vector2& size) {
  UiRect& rect = GetRect();
  // With the anchors at one point, the size delta is the whole size.
  rect.SetAnchorMax(rect.AnchorMin());
  rect.SetSizeDelta(size);
}

void Graphic::Describe(Class<Graphic>& c) {
  c.Field("color", &Graphic::color, kSaved | kScript)
      .Field("material", &Graphic::material, kSaved | kScript)
      .Field("raycastTarget", &Graphic::raycastTarget, kSaved | kScript)
      .Field("tint", &Graphic::tint)
      .Property("rect", [](const Graphic& self) { return Ref<UiRect>(self.GetRect()); })
      .Property("canvas", &Graphic::GetCanvas)
      .Property("meshVersion", &Graphic::MeshVersion)
      .Method("SetNativeSize", &Graphic::SetNativeSize)
      .Method("MarkDirty", &Graphic::MarkDirty);
}

KILN_CLASS(Graphic);

}  // namespace kiln
