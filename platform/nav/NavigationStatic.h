// Marks an object's geometry as part of the navigation mesh: a floor to walk on (in a given
// navigation area) or, with walkable off, an obstacle cut out of the floor.
#pragma once

#include "platform/core/Component.h"

namespace vesper {

struct NavGeometry;

class NavigationStatic : public Component {
  VESPER_COMPONENT(NavigationStatic, Component)

 public:
  int area = 0;  ///< navigation area 0..31 of the walkable surfaces
  bool walkable = true;

  void OnEnable() override;
  void OnDisable() override;

  /// Adds the object's shape to a bake: each enabled non-trigger collider on the object, or a
  /// box from its transform (a unit cube scaled by it) when it has none. An obstacle is cut out
  /// by the convex footprint of each collider, so a concave one wants several colliders.
  void CollectGeometry(NavGeometry& geometry) const;
};

}  // namespace vesper
