// The shapes a UI image can be drawn as: the plain rectangle, a rounded rectangle, a circle, and
// the few standard icons (pause bars, play and skip arrows, a hint bulb) drawn by code so the
// theme needs no image files. Each shape is a signed distance in pixels from the image's centre;
// the UI renderer's shader evaluates the same functions per pixel, and this CPU copy is the
// reference the tests hold it to.
#pragma once

#include "platform/core/Math.h"

namespace vesper {

enum class ImageShape { Rect, Rounded, Circle, Pause, Play, Skip, Hint };

/// One image's shape in screen pixels, as the renderer draws it.
struct ShapeParams {
  ImageShape shape = ImageShape::Rect;
  Vec2 half;          ///< half the drawn rectangle's size, pixels
  float radius = 0;   ///< corner radius (Rounded), clamped to the shorter half side
  float outline = 0;  ///< width of the outline inside the edge, pixels (0: none)
  float soft = 1;     ///< width of the anti-aliased edge, pixels (at least a small epsilon)
};

/// The shape of an image of `sizePx` pixels: `cornerRadius` and `outlineWidth` are canvas units
/// (times `scale`, the canvas's scale factor), `softness` is pixels.
ShapeParams ResolveShape(ImageShape shape, Vec2 sizePx, float cornerRadius, float outlineWidth, float softness,
                         float scale);

/// Signed distance from `p` (pixels from the rectangle's centre, y up) to the shape's edge:
/// negative inside.
float ShapeDistance(const ShapeParams& s, Vec2 p);

/// How much of the pixel at `p` the shape covers, 0..1 (the soft edge in between).
float ShapeCoverage(const ShapeParams& s, Vec2 p);

/// How much of the pixel at `p` is outline rather than fill, 0..1 (0 without an outline).
float OutlineAmount(const ShapeParams& s, Vec2 p);

}  // namespace vesper
