#include "platform/render/RenderScene.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace vesper {

RenderScene::RenderScene(const World& world) {
  for (Component* c : world.ComponentsInOrder()) {
    if (!c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    if (auto* cam = dynamic_cast<const Camera*>(c)) {
      cameras_.push_back({cam, t.localToWorld(), cam->GetComponent<PostProcessVolume>()});
    } else if (auto* light = dynamic_cast<const Light*>(c)) {
      lights_.push_back({light, t.position(), t.forward()});
    } else if (auto* mr = dynamic_cast<const MeshRenderer*>(c)) {
      const MeshData* mesh = mr->mesh.Get();
      // Only a mesh with joints can bend; the cast is left for those few.
      auto* skin = mesh && mesh->skinned() ? dynamic_cast<const SkinnedMeshRenderer*>(mr) : nullptr;
      meshes_.push_back({mr, t.localToWorld(), mesh, mr->drawnMaterial(), skin});
    } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(c)) {
      sprites_.push_back({sr, t.localToWorld(), sr->sprite.Get()});
    } else if (auto* tm = dynamic_cast<const TextMesh*>(c)) {
      texts_.push_back({tm, t.localToWorld()});
    } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
      particles_.push_back({ps});
    } else if (auto* pv = dynamic_cast<const PostProcessVolume*>(c)) {
      volumes_.push_back({pv});
    }
  }
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const CameraItem& a, const CameraItem& b) { return a.camera->depth < b.camera->depth; });
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
}

}  // namespace vesper
