// Static navigation geometry. Showing, hiding, adding or removing it marks the mesh for a
// rebake on next use; an unchanged set of geometry comes back from the cache.
#include "platform/nav/NavigationStatic.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"

namespace vesper {

void NavigationStatic::OnEnable() { world().System<NavigationSystem>().MarkDirty(); }
void NavigationStatic::OnDisable() { world().System<NavigationSystem>().MarkDirty(); }

void NavigationStatic::CollectGeometry(NavGeometry& geometry) const {
  std::vector<Vec3> verts;
  std::vector<int> tris;
  auto add = [&] {
    if (walkable)
      geometry.AddSurface(verts, tris, area);
    else
      geometry.AddObstacle(verts, tris);
    verts.clear();
    tris.clear();
  };
  bool any = false;
  for (const Collider* c : object().GetComponents<Collider>()) {
    if (!c->enabled() || c->isTrigger) continue;
    c->AppendWorldTriangles(verts, tris);
    add();
    any = true;
  }
  if (any) return;
  const Transform& t = transform();
  NavGeometry::BoxTriangles(t.position(), t.lossyScale(), t.rotation(), verts, tris);
  add();
}

void NavigationStatic::Reflect(ComponentType& t) {
  t.Field("area", &NavigationStatic::area).Field("walkable", &NavigationStatic::walkable);
}

}  // namespace vesper
