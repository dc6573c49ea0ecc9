// A top-down picture of a world's navigation for level designers: the mesh polygons filled by
// area colour (lighter the higher they lie), the outlines of the static geometry (walkable in
// white, obstacles in red), each agent with its current path, a metre grid and a scale bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesper {

class World;

struct NavMeshImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  ///< rows top to bottom; +x to the right, +z up
  float minX = 0, maxZ = 0;   ///< world coordinates of the top-left corner
  float metresPerPixel = 1;

  /// Draws `world`'s navigation (baking it if needed); the longer side gets `size` pixels.
  static NavMeshImage Draw(World& world, int size);
  bool WritePng(const std::string& path, std::string* error = nullptr) const;
  /// The pixel a world point falls on (may be outside the image).
  void PixelOf(float x, float z, int& px, int& py) const;
  uint32_t PixelAt(int px, int py) const;  ///< 0xRRGGBBAA

  // Overlays drawn on top (level maps): x, z in world metres, sizes in pixels, colours 0xRRGGBB.
  void DrawDisc(float x, float z, float radiusPx, uint32_t rgb);
  void DrawSquare(float x, float z, float halfPx, uint32_t rgb, bool filled);
  void DrawLine(float x0, float z0, float x1, float z1, uint32_t rgb, int thickness = 1);
  /// An axis-aligned box of the floor plan, outlined and filled at `fillAlpha` (0..1).
  void DrawBox(float x0, float z0, float x1, float z1, uint32_t rgb, float fillAlpha);
  /// A rectangle in pixels, blended at `alpha`.
  void FillPixels(int px, int py, int w, int h, uint32_t rgb, float alpha);
  /// Text in stb's small bitmap font, `scale` pixels per font unit, top-left at (px, py).
  void DrawLabel(int px, int py, const std::string& text, uint32_t rgb, int scale = 2);
};

}  // namespace vesper
