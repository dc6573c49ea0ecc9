// Draws the world as it is now with OpenGL 3.3: every camera's view of the meshes, sprites,
// text meshes and particles under the scene's lights, dark fog and the camera's flashlight; the
// main camera's screen effects (vignette, chromatic aberration); then the UI canvases on top.
// It only reads engine state, so the same frame can be drawn twice (a screenshot mid-run).
#pragma once

#include <memory>
#include <string>

namespace vesper {
class World;
}

namespace vesper::app {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int lights = 0;  ///< the most lights shading one mesh, the flashlight included
};

/// The look that suits the house at night; scenes do not author these.
struct RenderLook {
  float ambient[3] = {0.05f, 0.05f, 0.06f};
  float fogDensity = 0.055f;  ///< exponential-squared fog per metre; the fog takes the camera's clear colour
  bool flashlight = true;     ///< a spot light on the main camera when it has none of its own
  float flashlightIntensity = 3.2f;
  float flashlightRange = 20;
  float flashlightAngle = 60;  ///< full cone, degrees
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders and loads the UI font; needs a current GL 3.3 core context. False
  /// with a message when a shader does not build (the font missing only logs: no text).
  bool Init(std::string* error);
  RenderLook& look();

  /// Draws `world` into the default framebuffer of `width` x `height` pixels.
  RenderStats Render(const World& world, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesper::app
