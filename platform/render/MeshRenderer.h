// Draws a mesh with a material at its object's pose. The mesh is a primitive by name ("box",
// "sphere", ...) or an OBJ file under content/meshes/.
#pragma once

#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace vesper {

class MeshRenderer : public Component {
  VESPER_COMPONENT(MeshRenderer, Component)

 public:
  Asset<MeshData> mesh{"box"};
  bool castShadows = true;

  /// The material as authored, shared with every renderer using it.
  Material* sharedMaterial() const { return shared_.Get(); }
  MaterialRef sharedMaterialRef() const { return shared_; }
  /// Replaces the shared material; this renderer's own copy, if it had one, is dropped.
  void SetSharedMaterial(MaterialRef material);
  /// This renderer's own material: a copy of the shared one made on the first call, so
  /// changing it leaves other renderers alone. nullptr when there is no material at all.
  Material* material();
  /// Gives the renderer `material` as its own (not copied).
  void SetMaterial(MaterialRef material);
  bool hasOwnMaterial() const { return own_ != nullptr; }
  /// What is drawn: the own copy if made, otherwise the shared material.
  const Material* drawnMaterial() const { return own_ ? own_.get() : shared_.Get(); }

 private:
  MaterialRef shared_;
  std::shared_ptr<Material> own_;
};

}  // namespace vesper
