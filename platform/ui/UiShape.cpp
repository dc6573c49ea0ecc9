// UI shapes as signed distances. Keep these in step with the UI shader in app/window/UiPainter.cpp.
#include "platform/ui/UiShape.h"

#include <algorithm>
#include <cmath>

namespace vesper {

namespace {

float Len(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float RoundBox(Vec2 p, Vec2 half, float r) {
  Vec2 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
  Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A triangle pointing right (+x), centred on `c`, `h` half its height: the intersection of
// three half-planes, which is exact enough for an icon's soft edge.
float RightTriangle(Vec2 p, Vec2 c, float h) {
  Vec2 d{p.x - c.x, p.y - c.y};
  float back = -d.x - h * 0.8f;                  // the flat left side
  const float nx = 0.5f, ny = 0.8660254f;        // normals of the slanted sides
  float top = nx * (d.x - h * 0.8f) + ny * d.y;  // through the tip (h*0.8, 0)
  float bottom = nx * (d.x - h * 0.8f) - ny * d.y;
  return std::max(back, std::max(top, bottom));
}

}  // namespace

ShapeParams ResolveShape(ImageShape shape, Vec2 sizePx, float cornerRadius, float outlineWidth, float softness,
                         float scale) {
  ShapeParams s;
  s.shape = shape;
  s.half = {std::max(sizePx.x, 0.0f) * 0.5f, std::max(sizePx.y, 0.0f) * 0.5f};
  float shortHalf = std::min(s.half.x, s.half.y);
  s.radius = shape == ImageShape::Circle ? shortHalf : std::clamp(cornerRadius * scale, 0.0f, shortHalf);
  s.outline = std::clamp(outlineWidth * scale, 0.0f, shortHalf);
  s.soft = std::max(softness, 0.01f);
  return s;
}

float ShapeDistance(const ShapeParams& s, Vec2 p) {
  // Icons are laid out in the centred square of the shorter side, `k` its half.
  float k = std::min(s.half.x, s.half.y);
  switch (s.shape) {
    case ImageShape::Rect: return RoundBox(p, s.half, 0);
    case ImageShape::Rounded: return RoundBox(p, s.half, s.radius);
    case ImageShape::Circle: return Len(p) - k;
    case ImageShape::Pause: {
      // Two upright bars with rounded ends.
      Vec2 barHalf{k * 0.2f, k * 0.7f};
      float left = RoundBox({p.x + k * 0.38f, p.y}, barHalf, k * 0.08f);
      float right = RoundBox({p.x - k * 0.38f, p.y}, barHalf, k * 0.08f);
      return std::min(left, right);
    }
    case ImageShape::Play: return RightTriangle(p, {k * 0.1f, 0}, k * 0.8f);
    case ImageShape::Skip: {
      float a = RightTriangle(p, {-k * 0.4f, 0}, k * 0.6f);
      float b = RightTriangle(p, {k * 0.45f, 0}, k * 0.6f);
      return std::min(a, b);
    }
    case ImageShape::Hint: {
      // A bulb: the glass, its neck and the screw base below it.
      float glass = Len({p.x, p.y - k * 0.2f}) - k * 0.55f;
      float neck = RoundBox({p.x, p.y + k * 0.45f}, {k * 0.26f, k * 0.2f}, k * 0.04f);
      float base = RoundBox({p.x, p.y + k * 0.78f}, {k * 0.2f, k * 0.1f}, k * 0.08f);
      return std::min(std::min(glass, neck), base);
    }
  }
  return 0;
}

float ShapeCoverage(const ShapeParams& s, Vec2 p) {
  if (s.shape == ImageShape::Rect) return std::fabs(p.x) <= s.half.x && std::fabs(p.y) <= s.half.y ? 1.0f : 0.0f;
  return std::clamp(0.5f - ShapeDistance(s, p) / s.soft, 0.0f, 1.0f);
}

float OutlineAmount(const ShapeParams& s, Vec2 p) {
  if (s.outline <= 0) return 0;
  return 1 - std::clamp(0.5f - (ShapeDistance(s, p) + s.outline) / s.soft, 0.0f, 1.0f);
}

}  // namespace vesper
