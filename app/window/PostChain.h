// The main picture's targets and screen passes: the world is drawn in linear HDR colour into an
// offscreen target (multisampled when asked, then resolved), its bright parts blur into bloom,
// and one last pass applies exposure, tone mapping, chromatic aberration, vignette, film grain,
// the sRGB curve and a dither into the window's framebuffer.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace vesper::app {

/// What the last pass applies this frame (the main camera's post-processing, or the defaults).
struct PostSettings {
  float exposure = 1;
  bool toneMap = true;
  float bloomIntensity = 0;  ///< 0: no bloom passes at all
  float bloomThreshold = 0.9f;
  float aberration = 0;  ///< 0..1
  float vignette = 0;    ///< 0..1
  Color vignetteColor = Color::Black();
  float smoothness = 0.4f;
  float grain = 0;  ///< 0..1
};

class PostChain {
 public:
  PostChain() = default;
  ~PostChain();
  PostChain(const PostChain&) = delete;
  PostChain& operator=(const PostChain&) = delete;

  /// Builds the screen-pass programs; needs a current context.
  bool Init(std::string* error);
  /// (Re)makes the targets for `width` x `height` with `samples` MSAA samples (0: none; fewer
  /// when the driver offers fewer) and binds the scene target, cleared to nothing.
  void Begin(int width, int height, int samples);
  /// The scene's framebuffer, for passes that drew elsewhere meanwhile to bind it back.
  unsigned sceneFramebuffer() const;
  /// Resolves the scene, runs bloom and composes into the default framebuffer at `width` x
  /// `height`. Returns the draw calls made. `frame` moves the grain.
  int Finish(const PostSettings& settings, unsigned frame);

  bool hdr() const { return hdr_; }  ///< a float target (else 8 bits a channel: no light past white)
  int samples() const { return samplesMade_; }

 private:
  static constexpr int kBloomLevels = 5;
  void MakeTargets(int width, int height, int samples);
  void FreeTargets();
  int Bloom(float threshold);

  unsigned composite_ = 0, prefilter_ = 0, down_ = 0, up_ = 0, emptyVao_ = 0;
  struct {
    int scene = -1, bloom = -1, bloomIntensity = -1, exposure = -1, toneMap = -1, aberration = -1, vignette = -1;
    int vignetteColor = -1, smoothness = -1, grain = -1, frame = -1;
  } u_;
  int prefilterSource_ = -1, prefilterTexel_ = -1, prefilterThreshold_ = -1;
  int downSource_ = -1, downTexel_ = -1, upSource_ = -1, upTexel_ = -1;

  bool hdr_ = false;
  int width_ = 0, height_ = 0, samplesAsked_ = -1, samplesMade_ = 0;
  unsigned sceneFbo_ = 0, sceneTex_ = 0, sceneDepth_ = 0;  // single-sampled: drawn into, or resolved into
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;         // multisampled, when MSAA is on
  unsigned bloomFbo_[kBloomLevels] = {}, bloomTex_[kBloomLevels] = {};
  int bloomW_[kBloomLevels] = {}, bloomH_[kBloomLevels] = {};
};

}  // namespace vesper::app
