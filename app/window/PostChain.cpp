/*
 * Gives the scene an offscreen target and then puts it on the screen with bloom and colour
 * effects. Init runs first, with a current context; each frame calls Begin, draws the scene, then
 * calls Finish. Begin rebuilds the targets when the size or sample count changes. Finish resolves
 * multisampling, runs Bloom on the result and composites both into framebuffer 0. Bloom works
 * through a stack of shrinking textures and leaves its sum in the largest one.
 */
#include "app/window/PostChain.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "app/window/GlResources.h"
#include "app/window/RenderShaders.h"
#include "platform/core/Log.h"

namespace vesper::app {

PostChain::~PostChain() {
  if (!composite_) return;  // never set up: there may be no context
  FreeTargets();
  // Init may have stopped partway, so the later programs can still be 0.
  for (GLuint p : {composite_, prefilter_, down_, up_})
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &emptyVao_);
}

bool PostChain::Init(std::string* error) {
  using namespace shaders;
  // The destructor takes a zero composite_ to mean that no GL object exists, so this has to stay
  // the first thing made.
  if (!(composite_ = BuildProgram("screen pass", kScreenVs, kCompositeFs, error))) return false;
  if (!(prefilter_ = BuildProgram("bloom prefilter", kScreenVs, kBloomPrefilterFs, error))) return false;
  if (!(down_ = BuildProgram("bloom down", kScreenVs, kBloomDownFs, error))) return false;
  if (!(up_ = BuildProgram("bloom up", kScreenVs, kBloomUpFs, error))) return false;
  // A uniform the linker dropped gives -1, which glUniform calls ignore.
  auto at = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  u_.scene = at(composite_, "uScene");
  u_.bloom = at(composite_, "uBloom");
  u_.bloomIntensity = at(composite_, "uBloomIntensity");
  u_.exposure = at(composite_, "uExposure");
  u_.toneMap = at(composite_, "uToneMap");
  u_.aberration = at(composite_, "uAberration");
  u_.vignette = at(composite_, "uVignette");
  u_.vignetteColor = at(composite_, "uVignetteColor");
  u_.smoothness = at(composite_, "uSmoothness");
  u_.grain = at(composite_, "uGrain");
  u_.frame = at(composite_, "uFrame");
  prefilterSource_ = at(prefilter_, "uSource");
  prefilterTexel_ = at(prefilter_, "uTexel");
  prefilterThreshold_ = at(prefilter_, "uThreshold");
  downSource_ = at(down_, "uSource");
  downTexel_ = at(down_, "uTexel");
  upSource_ = at(up_, "uSource");
  upTexel_ = at(up_, "uTexel");
  // The passes draw three vertices without any buffers, but a core profile still insists on a
  // bound vertex array.
  glGenVertexArrays(1, &emptyVao_);
  // Desktop 3.3 renders to half floats; ES 3.0 only with an extension (phones mostly have it).
  hdr_ = epoxy_is_desktop_gl() || epoxy_has_gl_extension("GL_EXT_color_buffer_float") ||
         epoxy_has_gl_extension("GL_EXT_color_buffer_half_float");
  if (!hdr_) Log::Info("renderer: no float render targets here; light past white clips");
  return true;
}

void PostChain::FreeTargets() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneTex_) glDeleteTextures(1, &sceneTex_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  // GL skips zero names in these arrays, so no test per level is needed.
  glDeleteFramebuffers(kBloomLevels, bloomFbo_);
  glDeleteTextures(kBloomLevels, bloomTex_);
  // Zeroed names keep a second call from deleting twice, and a zero sceneFbo_ makes Begin rebuild.
  sceneFbo_ = sceneTex_ = sceneDepth_ = msFbo_ = msColor_ = msDepth_ = 0;
  for (int i = 0; i < kBloomLevels; ++i) bloomFbo_[i] = bloomTex_[i] = 0;
}

namespace {
void ColorTexture(GLuint tex, int w, int h, bool hdr) {
  glBindTexture(GL_TEXTURE_2D, tex);
  if (hdr)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

void PostChain::MakeTargets(int w, int h, int samples) {
  FreeTargets();
  width_ = w;
  height_ = h;
  // Remembers the request, not the result: with 8 asked and 4 granted, comparing against 4 would
  // rebuild the targets every frame.
  samplesAsked_ = samples;
  samplesMade_ = 0;
  // Has to match the scene texture's format, since ES refuses a multisample resolve between
  // different formats.
  const GLenum colorFormat = hdr_ ? GL_RGBA16F : GL_RGBA8;
  glGenFramebuffers(1, &sceneFbo_);
  glGenTextures(1, &sceneTex_);
  ColorTexture(sceneTex_, w, h, hdr_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  if (samples > 0) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int n = std::min(samples, int(most));
    // One sample would smooth nothing, so the plain path below serves it.
    if (n > 1) {
      glGenFramebuffers(1, &msFbo_);
      glGenRenderbuffers(1, &msColor_);
      glGenRenderbuffers(1, &msDepth_);
      glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, colorFormat, w, h);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        samplesMade_ = n;
      } else {
        // Some drivers multisample no float format: draw without MSAA rather than not at all.
        Log::Info("renderer: no %dx MSAA for this target; drawing without", n);
        glDeleteFramebuffers(1, &msFbo_);
        glDeleteRenderbuffers(1, &msColor_);
        glDeleteRenderbuffers(1, &msDepth_);
        msFbo_ = msColor_ = msDepth_ = 0;
      }
      // The attempt above may have raised GL errors; they are drained so a later glGetError does
      // not report them as its own.
      while (glGetError() != GL_NO_ERROR) {
      }
    }
  }
  // Depth is attached only to the framebuffer the scene is drawn in. With MSAA, sceneFbo_ just
  // receives the resolved colour and needs none.
  if (!msFbo_) {
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  }
  glGenFramebuffers(kBloomLevels, bloomFbo_);
  glGenTextures(kBloomLevels, bloomTex_);
  for (int i = 0; i < kBloomLevels; ++i) {
    // Each level halves the one before, starting at half size: 1280x720 gives 640x360, then
    // 320x180. The floor of 1 keeps tiny windows from asking for an empty texture.
    bloomW_[i] = std::max(1, w >> (i + 1));
    bloomH_[i] = std::max(1, h >> (i + 1));
    ColorTexture(bloomTex_[i], bloomW_[i], bloomH_[i], hdr_);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTex_[i], 0);
  }
}

void PostChain::Begin(int w, int h, int samples) {
  if (w != width_ || h != height_ || samples != samplesAsked_ || !sceneFbo_) MakeTargets(w, h, samples);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer());
  glViewport(0, 0, w, h);
}

unsigned PostChain::sceneFramebuffer() const { return msFbo_ ? msFbo_ : sceneFbo_; }

// Reads sceneTex_, so a multisampled scene must be resolved first, and expects blending off so
// that the passes down overwrite old contents. Issues 2 * kBloomLevels - 1 draws; five levels
// would take 9.
int PostChain::Bloom(float threshold) {
  int draws = 0;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(emptyVao_);
  glUseProgram(prefilter_);
  glUniform1i(prefilterSource_, 0);
  glUniform2f(prefilterTexel_, 1.0f / float(width_), 1.0f / float(height_));
  glUniform1f(prefilterThreshold_, threshold);
  glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
  glViewport(0, 0, bloomW_[0], bloomH_[0]);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draws;
  glUseProgram(down_);
  glUniform1i(downSource_, 0);
  for (int i = 1; i < kBloomLevels; ++i) {
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
    glViewport(0, 0, bloomW_[i], bloomH_[i]);
    // The texel size is that of the source being read, level i - 1, not of the target.
    glUniform2f(downTexel_, 1.0f / float(bloomW_[i - 1]), 1.0f / float(bloomH_[i - 1]));
    glBindTexture(GL_TEXTURE_2D, bloomTex_[i - 1]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws;
  }
  // Back up, each level added onto the one above: wide soft glow from the small levels, a
  // tight one from the large.
  glUseProgram(up_);
  glUniform1i(upSource_, 0);
  glEnable(GL_BLEND);
  // Adding keeps what the way down left in each level. Going from smallest to largest carries the
  // smaller levels along: level 2 goes into 1, then that sum into 0.
  glBlendFunc(GL_ONE, GL_ONE);
  for (int i = kBloomLevels - 1; i > 0; --i) {
    glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i - 1]);
    glViewport(0, 0, bloomW_[i - 1], bloomH_[i - 1]);
    glUniform2f(upTexel_, 1.0f / float(bloomW_[i]), 1.0f / float(bloomH_[i]));
    glBindTexture(GL_TEXTURE_2D, bloomTex_[i]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws;
  }
  glDisable(GL_BLEND);
  return draws;
}

int PostChain::Finish(const PostSettings& s, unsigned frame) {
  int draws = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so writes are switched back on for the next frame's depth clear.
  glDepthMask(GL_TRUE);
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    // The later passes sample sceneTex_, and a renderbuffer cannot be sampled, so the colour is
    // resolved into the texture. The rectangles are equal because a resolve does not scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  bool bloom = s.bloomIntensity > 0;
  if (bloom) draws += Bloom(s.bloomThreshold);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Uses the size given to Begin, so that has to be the drawable's size for the image to fill the
  // window.
  glViewport(0, 0, width_, height_);
  glUseProgram(composite_);
  // Unit 1 is set up first so that unit 0 is the one left active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glUniform1i(u_.scene, 0);
  glUniform1i(u_.bloom, 1);
  // With bloom off the texture may hold an older frame or nothing, so its strength goes in as 0,
  // also for a negative setting.
  glUniform1f(u_.bloomIntensity, bloom ? s.bloomIntensity : 0.0f);
  glUniform1f(u_.exposure, s.exposure);
  glUniform1i(u_.toneMap, s.toneMap ? 1 : 0);
  glUniform1f(u_.aberration, s.aberration);
  glUniform1f(u_.vignette, s.vignette);
  glUniform3f(u_.vignetteColor, s.vignetteColor.r, s.vignetteColor.g, s.vignetteColor.b);
  glUniform1f(u_.smoothness, s.smoothness);
  glUniform1f(u_.grain, s.grain);
  // Kept small so the float stays precise over long runs; frame 1025 sends 1.
  glUniform1f(u_.frame, float(frame % 1024));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draws;
  glBindVertexArray(0);
  return draws;
}

}  // namespace vesper::app
