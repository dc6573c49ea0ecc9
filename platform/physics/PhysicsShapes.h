// Internal: how a collider's local shape is scaled by its transform, shared by the
// simulation, the surface triangles and the ray-start test so all three agree.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"

namespace vesper {

struct ScaledShape {
  Vec3 halfExtents;      ///< Box
  float radius = 0;      ///< Sphere, Capsule
  float halfLength = 0;  ///< Capsule: half the straight part between the caps
  bool operator==(const ScaledShape&) const = default;
};

inline ScaledShape ScaleShape(const ColliderShape& s, const Vec3& scale) {
  Vec3 a{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
  ScaledShape out;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      out.halfExtents = {std::abs(s.size.x) * 0.5f * a.x, std::abs(s.size.y) * 0.5f * a.y,
                         std::abs(s.size.z) * 0.5f * a.z};
      break;
    case ColliderShape::Kind::Sphere: out.radius = std::abs(s.radius) * std::max({a.x, a.y, a.z}); break;
    case ColliderShape::Kind::Capsule: {
      int d = std::clamp(s.direction, 0, 2);
      float across = std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
      out.radius = std::abs(s.radius) * across;
      float total = std::abs(s.height) * a[d];
      out.halfLength = std::max(0.0f, total * 0.5f - out.radius);
      break;
    }
    case ColliderShape::Kind::Mesh: break;
  }
  return out;
}

/// Whether a point given in the shape's own frame (centre at the origin, unscaled axes) lies
/// inside the scaled shape.
inline bool InsideScaledShape(const ColliderShape& s, const ScaledShape& sc, const Vec3& p) {
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return std::abs(p.x) < sc.halfExtents.x && std::abs(p.y) < sc.halfExtents.y && std::abs(p.z) < sc.halfExtents.z;
    case ColliderShape::Kind::Sphere: return p.SquaredLength() < sc.radius * sc.radius;
    case ColliderShape::Kind::Capsule: {
      int d = std::clamp(s.direction, 0, 2);
      // The nearest point of the capsule's axis segment: a point is inside within the radius of it.
      Vec3 q;
      q[d] = std::clamp(p[d], -sc.halfLength, sc.halfLength);
      return (p - q).SquaredLength() < sc.radius * sc.radius;
    }
    case ColliderShape::Kind::Mesh: return false;
  }
  return false;
}

}  // namespace vesper
