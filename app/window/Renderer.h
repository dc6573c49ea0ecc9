// Draws the world as it is now with OpenGL 3.3 or ES 3.0: every camera's view of the textured
// meshes (instanced), sprites, text meshes and particles in linear light under the scene's
// lights, spot shadows and the camera's flashlight, in tinted fog; the main camera's screen
// effects (bloom, tone mapping, grain, vignette, chromatic aberration); then the UI canvases on
// top. It only reads engine state, so the same frame can be drawn twice (a screenshot mid-run).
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

/// The look that suits the house at night. A camera's post-processing profile overrides the
/// fog, exposure, bloom and grain; the rest scenes do not author.
struct RenderLook {
  float ambient[3] = {0.05f, 0.05f, 0.06f};  ///< sRGB, as colours are authored
  float fogDensity = 0.035f;                 ///< exponential fog per metre; the fog takes the camera's clear colour
  float fogScatter = 0.05f;                  ///< how much of the flashlight's colour the fog in its beam takes
  bool flashlight = true;                    ///< a spot light on the main camera when it has none of its own
  float flashlightIntensity = 3.2f;
  float flashlightRange = 20;
  float flashlightAngle = 60;  ///< full cone, degrees
  float exposure = 1.3f;
  float bloomIntensity = 0.2f;
  float bloomThreshold = 1.0f;  ///< linear brightness where glow starts
  float grain = 0.05f;
  float emissionBoost = 2.0f;  ///< emissive colours in the linear picture, so bulbs pass white and glow
  int msaaSamples = 4;         ///< at high quality
  /// MSAA and anisotropic filtering on a software rasteriser too (tests; set before Init).
  bool costlyOnSoftware = false;
  int shadowMapSize = 1024;   ///< texels a side for each shadow-casting spot light
  int pointShadowSize = 256;  ///< texels a side for each face of the one point light's shadow cube
};

/// How much the renderer spends per frame. Low is for weak devices: no shadow maps, bloom, film
/// grain or MSAA; the screen effects the game drives (vignette, chromatic aberration) stay.
enum class RenderQuality { Low, High };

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
  /// Takes effect from the next frame.
  void SetQuality(RenderQuality quality);
  RenderQuality quality() const;

  /// Draws `world` into the default framebuffer of `width` x `height` pixels.
  RenderStats Render(const World& world, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesper::app
