/*
 * Manages a renderer's two materials: the shared one, and an own one that material() copies from
 * it on first use and that SetSharedMaterial drops.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"

namespace vesper {

void MeshRenderer::SetSharedMaterial(MaterialRef material) {
  shared_ = std::move(material);
  own_.reset();
}

Material* MeshRenderer::material() {
  if (!own_) {
    Material* shared = shared_.Get();
    if (!shared) return nullptr;
    own_ = std::make_shared<Material>(*shared);
    own_->name += " (own)";
  }
  return own_.get();
}

// An empty reference leaves own_ null, so the shared material is drawn again.
void MeshRenderer::SetMaterial(MaterialRef material) { own_ = material.Shared(); }

void MeshRenderer::Reflect(ComponentType& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Property("material", &MeshRenderer::sharedMaterialRef, &MeshRenderer::SetSharedMaterial);
}

}  // namespace vesper
