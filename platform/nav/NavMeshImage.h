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
};

}  // namespace vesper
