// Collider base: joining and leaving the physics world, and the world-space surface the
// navigation bake reads (built from the same scaled shape the simulation uses).
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/RigidBody.h"

namespace vesper {

Collider::~Collider() = default;

void Collider::OnEnable() { world().System<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() { world().System<PhysicsWorld>().Remove(*this); }

void Collider::ShapeChanged() {
  if (!slot_) return;  // read afresh when it joins
  world().System<PhysicsWorld>().ShapeChanged(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (RigidBody* b : t->object().GetComponents<RigidBody>())
      if (b->IsInWorld()) return b;
  return nullptr;
}

namespace {

void AddBox(const Transform& t, const Vec3& center, const Vec3& half, std::vector<Vec3>& v, std::vector<int>& idx) {
  int base = int(v.size());
  for (int i = 0; i < 8; ++i) {
    Vec3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
               center.z + ((i & 4) ? half.z : -half.z)};
    v.push_back(t.TransformPoint(local));
  }
  // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z. Each face lists its corners so that the
  // winding faces outward.
  static const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  Vec3 s = t.lossyScale();
  bool mirrored = s.x * s.y * s.z < 0;  // a mirrored transform turns the winding inside out
  for (const auto& f : faces) {
    int a = base + f[0], b = base + f[1], c = base + f[2], d = base + f[3];
    if (mirrored) {
      idx.insert(idx.end(), {a, c, b, a, d, c});
    } else {
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  }
}

// A capsule (or a sphere when halfLength is 0) as rings of latitude around its local axis,
// closed by a vertex at each pole.
void AddRoundShape(const Vec3& pos, const Quat& rot, int axis, float radius, float halfLength, std::vector<Vec3>& v,
                   std::vector<int>& idx) {
  constexpr int kSegments = 12;
  constexpr int kRingsPerCap = 4;
  auto axisVec = [&](int a) {
    Vec3 e{};
    e[a] = 1;
    return e;
  };
  Vec3 up = axisVec(axis), u = axisVec((axis + 1) % 3), w = axisVec((axis + 2) % 3);  // u x w = up
  std::vector<std::pair<float, float>> rings;  // (offset along the axis, ring radius), bottom to top
  for (int i = 1; i <= kRingsPerCap; ++i) {
    float a = -kPi / 2 + kPi / 2 * float(i) / kRingsPerCap;
    rings.emplace_back(-halfLength + radius * std::sin(a), radius * std::cos(a));
  }
  for (int i = halfLength > 0 ? 0 : 1; i < kRingsPerCap; ++i) {
    float a = kPi / 2 * float(i) / kRingsPerCap;
    rings.emplace_back(halfLength + radius * std::sin(a), radius * std::cos(a));
  }
  int bottom = int(v.size());
  v.push_back(pos + rot * (up * (-halfLength - radius)));
  int base = int(v.size());
  for (auto [h, r] : rings)
    for (int s = 0; s < kSegments; ++s) {
      float a = 2 * kPi * float(s) / kSegments;
      v.push_back(pos + rot * (up * h + u * (r * std::cos(a)) + w * (r * std::sin(a))));
    }
  int top = int(v.size());
  v.push_back(pos + rot * (up * (halfLength + radius)));
  int ringCount = int(rings.size());
  auto at = [&](int ring, int seg) { return base + ring * kSegments + (seg % kSegments); };
  for (int s = 0; s < kSegments; ++s) {
    // Going round from u toward w with rising height faces outward.
    idx.insert(idx.end(), {bottom, at(0, s + 1), at(0, s)});
    for (int r = 0; r + 1 < ringCount; ++r)
      idx.insert(idx.end(), {at(r, s), at(r, s + 1), at(r + 1, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
    idx.insert(idx.end(), {at(ringCount - 1, s), at(ringCount - 1, s + 1), top});
  }
}

}  // namespace

void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  ColliderShape s = shape();
  const Transform& t = transform();
  switch (s.kind) {
    case ColliderShape::Kind::Box: AddBox(t, s.center, s.size * 0.5f, vertices, indices); break;
    case ColliderShape::Kind::Sphere: {
      ScaledShape sc = ScaleShape(s, t.lossyScale());
      AddRoundShape(t.TransformPoint(s.center), t.rotation(), 1, sc.radius, 0, vertices, indices);
      break;
    }
    case ColliderShape::Kind::Capsule: {
      ScaledShape sc = ScaleShape(s, t.lossyScale());
      AddRoundShape(t.TransformPoint(s.center), t.rotation(), s.direction, sc.radius, sc.halfLength, vertices, indices);
      break;
    }
    case ColliderShape::Kind::Mesh: {
      if (!s.vertices || !s.indices) break;
      int base = int(vertices.size());
      Mat4 m = t.localToWorld();
      for (const Vec3& p : *s.vertices) vertices.push_back(m.TransformPoint(p));
      for (int i : *s.indices) indices.push_back(base + i);
      break;
    }
  }
}

Bounds Collider::bounds() const {
  std::vector<Vec3> v;
  std::vector<int> idx;
  AppendWorldTriangles(v, idx);
  if (v.empty()) {
    Vec3 p = transform().position();
    return {p, p};
  }
  Bounds b{v[0], v[0]};
  for (const Vec3& p : v) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// `isTrigger` on every collider; centres and sizes are in the object's local units.
void Collider::Reflect(ComponentType& t) { t.Field("isTrigger", &Collider::isTrigger); }

}  // namespace vesper
