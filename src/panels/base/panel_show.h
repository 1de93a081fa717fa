#pragma once

#include "kiln/kiln.h"
#include "kiln/ui/canvas.h"

// The steps that every panel's Show shares.
namespace plumwick::PanelShow {

/// Whether the screen is wider than high.
bool IsLandscape();

/// `canvas`, or else the first active canvas of the loaded scenes. Throws an Error when there is none.
kiln::Ref<kiln::Canvas> CanvasOr(kiln::Ref<kiln::Canvas> canvas);

/// A copy of the built-in template, under the canvas at `position` with a scale of 1. Throws an Error, naming the
/// template, when it is missing or has no component of `type`.
kiln::Ref<kiln::Component> Instantiate(const std::string& name, const kiln::ClassInfo& type,
                                       kiln::Ref<kiln::Canvas> canvas, const kiln::Vector3& position);

template <class T>
kiln::Ref<T> Instantiate(const std::string& name, kiln::Ref<kiln::Canvas> canvas, const kiln::Vector3& position = {}) {
  return Instantiate(name, kiln::ClassOf<T>(), std::move(canvas), position).template As<T>();
}

}  // namespace plumwick::PanelShow
