/*
 * Builds shader programs and creates textures for the renderer, and needs a current GL context for
 * both. BuildProgram compiles two stages through CompileStage, which puts the context's preamble
 * in front of each source, then links them. TextureCache makes a texture on first request and
 * hands out the same id afterwards, so callers must not delete one. The noise and the light
 * pattern are computed on the CPU with TiledNoise and uploaded by UploadR8. Creating a texture
 * leaves it bound on the active unit.
 */
#include "app/window/GlResources.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLoader.h"

namespace vesper::app {

namespace {
GLuint CompileStage(GLenum stage, const char* body, const std::string& defines, std::string& error) {
  std::string_view text = body;
  // The source's own version line gives way to the context's.
  if (text.rfind("#version", 0) == 0) {
    size_t eol = text.find('\n');
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
  }
  // GLSL wants #version before anything else, and the defines must precede the body so that its
  // #if lines see them.
  std::string full = ShaderPreamble() + defines + std::string(text);
  const char* src = full.c_str();
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

std::string ShaderPreamble() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n#define VESPER_GLES 0\n";
  // ES has no default float precision in fragment shaders and none at all for shadow samplers.
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n"
         "precision highp samplerCubeShadow;\n"
         "#define VESPER_GLES 1\n";
}

unsigned BuildProgram(const char* name, const char* vs, const char* fs, std::string* error) {
  return BuildProgram(name, vs, fs, std::string(), error);
}

unsigned BuildProgram(const char* name, const char* vs, const char* fs, const std::string& defines,
                      std::string* error) {
  std::string why;
  GLuint v = CompileStage(GL_VERTEX_SHADER, vs, defines, why);
  // The fragment stage is skipped after a vertex failure, so why holds the first error and only v
  // can be left to delete.
  GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, fs, defines, why) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (error) *error = std::string("the ") + name + " shader does not compile: " + why;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes away with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("the ") + name + " shader does not link: " + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Failed images share white_, which is skipped in the loop and deleted once below. A cache that
// made nothing calls no GL, so it can be destroyed without a context.
TextureCache::~TextureCache() {
  for (auto& [path, e] : entries_)
    if (e.id != white_) glDeleteTextures(1, &e.id);
  for (auto& [path, id] : maps_) glDeleteTextures(1, &id);
  for (GLuint id : {white_, noise_, cookie_})
    if (id) glDeleteTextures(1, &id);
}

unsigned TextureCache::MaterialMap(const std::string& path, bool srgb) {
  // One file can serve both as colour and as data, and the two need different internal formats, so
  // each use gets its own texture.
  std::string key = (srgb ? "s:" : "l:") + path;
  auto it = maps_.find(key);
  if (it != maps_.end()) return it->second;
  TexturePixels px = TextureLoader::Load(path);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // The sRGB format makes the GPU convert colours to linear as it samples; data maps must arrive
  // unchanged.
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               px.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // The checker stays crisp so nobody takes it for a texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  px.placeholder ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, px.placeholder ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Floors and walls seen at a slant stay sharp; ES and 3.3 have it only as an extension.
  if (anisotropy_ && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))) {
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, 8.0f));
  }
  maps_[key] = id;
  return id;
}

namespace {
GLuint UploadR8(int size, const std::vector<uint8_t>& px, GLenum wrap, bool mipmaps) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows of single bytes carry no padding, so the alignment drops to 1 and then returns to GL's
  // default of 4 for later uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap));
  return id;
}

// Gives the same value in 0..1 for the same lattice point and seed; unsigned arithmetic keeps the
// overflow well defined.
float Hash2(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise on a `cells` grid that wraps at the texture's edge.
float TiledNoise(float x, float y, int cells, int seed) {
  float gx = x * float(cells), gy = y * float(cells);
  int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
  float tx = gx - float(x0), ty = gy - float(y0);
  // Eases the blend so its slope is zero at lattice points and cell borders do not show: 0.25
  // becomes 0.15625.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // Wraps both ways, as % keeps the sign: with 8 cells, 8 becomes 0 and -1 becomes 7. This is what
  // joins the right edge to the left.
  auto at = [&](int i, int j) { return Hash2(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}
}  // namespace

unsigned TextureCache::Noise() {
  if (noise_) return noise_;
  constexpr int kSize = 128;
  std::vector<uint8_t> px(size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float u = float(x) / kSize, v = float(y) / kSize;
      // The weights add up to 1, so n stays within 0..1 and the stored bytes run from 6 to 249.
      // Each octave wraps on its own whole number of cells, so the sum tiles as well.
      float n = TiledNoise(u, v, 8, 1) * 0.6f + TiledNoise(u, v, 16, 2) * 0.3f + TiledNoise(u, v, 32, 3) * 0.1f;
      // Kept off 0 and 1, so a dissolve of 0 shows everything and of 1 nothing.
      px[size_t(y) * kSize + size_t(x)] = uint8_t(6 + n * 243);
    }
  noise_ = UploadR8(kSize, px, GL_REPEAT, true);
  return noise_;
}

unsigned TextureCache::Cookie() {
  if (cookie_) return cookie_;
  constexpr int kSize = 128;
  std::vector<uint8_t> px(size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampling at texel centres keeps the pattern centred: dx runs from about -0.992 to 0.992.
      float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // A bright core, a wide spill that fades to nothing at the rim, a faint reflector ring.
      float core = std::exp(-r * r / 0.06f);
      // Corners have r above 1, and pow of a negative base with a fractional exponent is NaN,
      // hence the max.
      float spill = std::pow(std::max(0.0f, 1 - r), 1.6f) * 0.55f;
      float ring = std::exp(-(r - 0.42f) * (r - 0.42f) / 0.004f) * 0.12f;
      float dust = (TiledNoise(float(x) / kSize, float(y) / kSize, 16, 7) - 0.5f) * 0.06f * (1 - r);
      // Near the centre core and spill together come close to 1.1, so the clamp is needed before
      // the byte conversion. Border texels come out as 0, and GL_CLAMP_TO_EDGE repeats that black
      // outside.
      float v = std::clamp((core * 0.55f + spill + ring + dust) * (r < 1 ? 1.0f : 0.0f), 0.0f, 1.0f);
      px[size_t(y) * kSize + size_t(x)] = uint8_t(v * 255);
    }
  cookie_ = UploadR8(kSize, px, GL_CLAMP_TO_EDGE, false);
  return cookie_;
}

unsigned TextureCache::White() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps; this texture has none and would be incomplete
    // without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

const TextureCache::Entry& TextureCache::Get(const std::string& path) {
  auto it = entries_.find(path);
  if (it != entries_.end()) return it->second;
  // The entry goes in as white before loading, so a failed path is neither read nor logged again.
  // References into an unordered_map survive later insertions, so the returned one stays good as
  // other images load.
  Entry& t = entries_[path];
  t.id = White();
  t.width = t.height = 1;
  int w = 0, h = 0, n = 0;
  std::string full = AssetCache::FullPath(path);
  unsigned char* px = stbi_load(full.c_str(), &w, &h, &n, 4);
  if (!px) {
    Log::Warning("renderer: image \"%s\" does not load (%s); drawing it plain", path.c_str(), stbi_failure_reason());
    return t;
  }
  std::vector<unsigned char> flipped(size_t(w) * size_t(h) * 4);
  // stb gives the top row first while GL takes the first row as v = 0, so rows are reversed: with
  // h 3, row 0 copies source row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[size_t(y) * size_t(w) * 4], px + size_t(h - 1 - y) * size_t(w) * 4, size_t(w) * 4);
  stbi_image_free(px);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.width = w;
  t.height = h;
  return t;
}

}  // namespace vesper::app
