/*
 * Takes the frame's snapshot in one pass over the world's components, then links and sorts what it
 * found. Active components are sorted by type into lists of pointers and matrices; once all areas
 * are known, meshes and areas are tied to the nearest area around them by index. AreasSeeing later
 * uses those links to tell which areas are open to a given eye.
 */
#include "platform/render/RenderScene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderArea.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace vesper {

RenderScene::RenderScene(const World& world) {
  std::unordered_map<const Transform*, int> areaAt;
  for (Component* c : world.ComponentsInOrder()) {
    // This drops disabled areas as well, so they restrict nothing below them.
    if (!c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    if (auto* cam = dynamic_cast<const Camera*>(c)) {
      cameras_.push_back({cam, t.localToWorld(), cam->GetComponent<PostProcessVolume>()});
    } else if (auto* light = dynamic_cast<const Light*>(c)) {
      // The tests run in order and the first match wins. A SkinnedMeshRenderer derives from
      // MeshRenderer, so it needs no branch of its own and lands among the meshes.
      lights_.push_back({light, t.position(), t.forward()});
    } else if (auto* mr = dynamic_cast<const MeshRenderer*>(c)) {
      const MeshData* mesh = mr->mesh.Get();
      // Only a mesh with joints can bend; the cast is left for those few.
      auto* skin = mesh && mesh->skinned() ? dynamic_cast<const SkinnedMeshRenderer*>(mr) : nullptr;
      meshes_.push_back({mr, t.localToWorld(), mesh, mr->drawnMaterial(), skin, -1, c->object().staticInHierarchy()});
    } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(c)) {
      sprites_.push_back({sr, t.localToWorld(), sr->sprite.Get()});
    } else if (auto* tm = dynamic_cast<const TextMesh*>(c)) {
      texts_.push_back({tm, t.localToWorld()});
    } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
      particles_.push_back({ps});
    } else if (auto* pv = dynamic_cast<const PostProcessVolume*>(c)) {
      volumes_.push_back({pv});
    } else if (auto* ra = dynamic_cast<const RenderArea*>(c)) {
      // Read before the push, size() is the index the new item is about to get.
      areaAt.emplace(&t, int(areas_.size()));
      areas_.push_back({ra, t.localToWorld().Inverse(), -1});
    }
  }
  // Linking waits until the loop is over, so it does not matter whether a mesh or its area came
  // first.
  if (!areas_.empty()) {
    // The nearest area on the object itself or up its parents; the scene is small enough that
    // walking each chain beats keeping the answer between frames.
    auto nearest = [&](const Transform* t) {
      for (; t; t = t->parent()) {
        auto it = areaAt.find(t);
        if (it != areaAt.end()) return it->second;
      }
      return -1;
    };
    // The search starts at the parent: from its own object an area would find itself, and
    // AreasSeeing would recurse without end.
    for (AreaItem& a : areas_) a.parent = nearest(a.area->transform().parent());
    for (MeshItem& m : meshes_) m.area = nearest(&m.renderer->transform());
  }
  // A stable sort keeps cameras of equal depth in scene order; the sprites below rely on the same.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const CameraItem& a, const CameraItem& b) { return a.camera->depth < b.camera->depth; });
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
}

void RenderScene::AreasSeeing(const Vec3& eye, std::vector<char>& out) const {
  out.assign(areas_.size(), 2);  // 2: not worked out yet
  auto sees = [&](auto& self, int i) -> bool {
    if (out[size_t(i)] == 2) {
      const AreaItem& a = areas_[size_t(i)];
      // The answer overwrites the 2 with 0 or 1, so an area shared by several inner ones is worked
      // out once. If the eye is inside a room's box but outside those of the area round it, the
      // room gets 0.
      out[size_t(i)] = a.area->Sees(a.worldToLocal.TransformPoint(eye)) && (a.parent < 0 || self(self, a.parent));
    }
    return out[size_t(i)] != 0;
  };
  for (int i = 0; i < int(areas_.size()); ++i) sees(sees, i);
}

}  // namespace vesper
