#pragma once

#include "kiln/graphics/materials/shader.h"
#include "kiln/object/scene_object.h"
#include "kiln/physics/3d/collider.h"

// Boxes, layers, shaders and colliders of whole trees of objects. Every one of these is a script's too.
namespace plumwick::ZNUtils {

/// The world box of the active objects of the tree: their meshes, and each one's origin. Empty for an inactive object.
kiln::Bounds CalcGamaObjectBoundsInWorld(const kiln::SceneObject& object);

/// Puts the object of every renderer on or under it, inactive ones aside, on the named layer.
void SetAllRenderersLayer(const kiln::SceneObject& object, const std::string& layerName);

/// Gives each renderer of the tree, inactive ones too, the shader in a material of its own.
void SetShader(const kiln::SceneObject& object, const std::shared_ptr<kiln::Shader>& shader);

/// Merges the mesh colliders of the tree, inactive objects aside, into one new one on `target`, and destroys them at
/// the end of the frame, with their objects' bodies if asked.
kiln::Ref<kiln::MeshCollider> CombineMeshCollidersToTarget(kiln::SceneObject& target, bool destroyRigidbody = true);

}  // namespace plumwick::ZNUtils
