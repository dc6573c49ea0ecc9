#include "platform/render/RenderArea.h"

#include "platform/core/Registry.h"

namespace vesper {

bool Codec<AreaBox>::Read(const Value& v, AreaBox& out, std::string& err) {
  std::array<Vec3, 2> corners;
  if (!Codec<std::array<Vec3, 2>>::Read(v, corners, err)) return false;
  const Vec3& lo = corners[0];
  const Vec3& hi = corners[1];
  // A flipped box would hide its contents from everywhere, which reads as lost geometry, not as
  // a typing slip; refuse it where the scene is loaded.
  if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) {
    err = "the first corner must be the low one on every axis (min then max)";
    return false;
  }
  out = {lo, hi};
  return true;
}

bool RenderArea::Sees(const Vec3& local) const {
  if (boxes.empty()) return true;
  for (const AreaBox& b : boxes)
    if (b.Contains(local)) return true;
  return false;
}

void RenderArea::Reflect(ComponentType& t) { t.Field("boxes", &RenderArea::boxes); }

}  // namespace vesper
