// Draws a part of a level only from where it can be seen: the renderers on this object and below
// it (and the shadows they cast) are skipped while the eye is in none of the boxes. Rooms behind
// walls are inside the view frustum from most of the yard, so the frustum alone cannot drop them.
// Areas nest: a renderer under two areas is drawn only when both see the eye. An area with no
// boxes restricts nothing. Render-only: headless runs and game logic never look at it.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace vesper {

/// An axis-aligned box in the area object's own space (metres), written `[[minX, minY, minZ],
/// [maxX, maxY, maxZ]]`; a corner past the other on any axis is refused at load.
struct AreaBox {
  Vec3 min, max;
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
};

template <>
struct Codec<AreaBox> {
  static FieldShape Shape() { return Codec<std::array<Vec3, 2>>::Shape(); }
  static bool Read(const Value& v, AreaBox& out, std::string& err);
  static Value Write(const AreaBox& in) { return Codec<std::array<Vec3, 2>>::Write({in.min, in.max}); }
};

class RenderArea : public Component {
  VESPER_COMPONENT(RenderArea, Component)

 public:
  /// Where the contents can be seen from, in this object's space.
  std::vector<AreaBox> boxes;

  /// Whether a point in this object's space lies in some box (always, with no boxes).
  bool Sees(const Vec3& local) const;
};

}  // namespace vesper
