#include "app/window/GlResources.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <cstring>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace vesper::app {

namespace {
GLuint CompileStage(GLenum stage, const char* src, std::string& error) {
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

unsigned BuildProgram(const char* name, const char* vs, const char* fs, std::string* error) {
  std::string why;
  GLuint v = CompileStage(GL_VERTEX_SHADER, vs, why);
  GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, fs, why) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (error) *error = std::string("the ") + name + " shader does not compile: " + why;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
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

TextureCache::~TextureCache() {
  for (auto& [path, e] : entries_)
    if (e.id != white_) glDeleteTextures(1, &e.id);
  if (white_) glDeleteTextures(1, &white_);
}

unsigned TextureCache::White() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

const TextureCache::Entry& TextureCache::Get(const std::string& path) {
  auto it = entries_.find(path);
  if (it != entries_.end()) return it->second;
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
