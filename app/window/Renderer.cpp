#include "app/window/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/window/Font.h"
#include "app/window/GlResources.h"
#include "app/window/UiPainter.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessProfile.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace vesper::app {

namespace {

constexpr int kMaxLights = 24;
// World height of a text mesh line at its default size; fontSize scales it.
constexpr float kTextMeshDefaultSize = 13;
// Text meshes are baked at this size and scaled into the world.
constexpr float kTextMeshBakeSize = 48;

// --- Shaders ----------------------------------------------------------------------------------

const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(#version 330 core
#define MAX_LIGHTS 24
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uDissolve;
uniform vec3 uEdgeColor;
uniform float uCutoff;
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position, w type: 0 point, 1 spot, 2 directional
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz forward, w range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb colour times intensity, w cosine of the cone's edge
uniform float uLightInner[MAX_LIGHTS]; // cosine where the cone reaches full strength
out vec4 fragColor;

float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y),
             f.z);
}

void main() {
  vec4 base = uColor * texture(uTex, vUv);
  if (base.a < uCutoff) discard;
  vec3 edge = vec3(0.0);
  if (uDissolve > 0.0) {
    float n = noise(vWorld * 5.0) * 0.7 + noise(vWorld * 19.0) * 0.3;
    if (n < uDissolve) discard;
    if (n < uDissolve + 0.06) edge = uEdgeColor * 2.0;
  }
  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  vec3 V = normalize(uEye - vWorld);
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    int type = int(uLightPos[i].w + 0.5);
    vec3 L;
    float att = 1.0;
    if (type == 2) {
      L = -uLightDir[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - vWorld;
      float dist = length(d);
      L = d / max(dist, 1e-4);
      float r = max(uLightDir[i].w, 1e-3);
      float q = dist / r;
      float window = clamp(1.0 - q * q, 0.0, 1.0);
      att = window * window / (1.0 + 8.0 * q * q);
      if (type == 1) att *= smoothstep(uLightColor[i].w, uLightInner[i], dot(-L, uLightDir[i].xyz));
    }
    float diffuse = max(dot(N, L), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(N, normalize(L + V)), 0.0), 32.0) * 0.15 : 0.0;
    light += uLightColor[i].rgb * att * (diffuse + specular);
  }
  vec3 color = base.rgb * light + uEmission + edge;
  float dist = length(uEye - vWorld);
  float f = exp(-pow(uFogDensity * dist, 2.0));
  fragColor = vec4(mix(uFogColor, color, f), base.a);
}
)";

// Sprites, text meshes and particles: vertices already in world space, unlit, fogged.
const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uMode;  // 0 texture, 1 glyph coverage, 2 soft round particle
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
  vec4 c;
  if (uMode == 1) {
    c = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
  } else if (uMode == 2) {
    float r = length(vUv - 0.5) * 2.0;
    c = vec4(vColor.rgb, vColor.a * clamp(1.0 - r * r, 0.0, 1.0));
  } else {
    c = vColor * texture(uTex, vUv);
  }
  if (c.a < 0.003) discard;
  float f = exp(-pow(uFogDensity * length(uEye - vWorld), 2.0));
  fragColor = vec4(mix(uFogColor, c.rgb, f), c.a);
}
)";

const char* kPostVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPostFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uAberration;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform float uSmoothness;
out vec4 fragColor;
void main() {
  vec2 d = vUv - 0.5;
  vec2 off = d * uAberration * 0.025;
  vec3 c = vec3(texture(uScene, vUv - off).r, texture(uScene, vUv).g, texture(uScene, vUv + off).b);
  if (uVignette > 0.0) {
    float r = length(d) * 1.41421;  // 0 in the middle, 1 in the corners
    float inner = (1.0 - uVignette) * 0.9;
    float soft = 0.05 + uSmoothness * 0.9;
    float m = smoothstep(inner, inner + soft, r) * min(1.0, uVignette * 1.6);
    c = mix(c, uVignetteColor, m);
  }
  fragColor = vec4(c, 1.0);
}
)";

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  // What the entry was made from: a mesh freed and another made at the same address differs here.
  const void* positions = nullptr;
  size_t vertexCount = 0;
  uint64_t lastUsed = 0;
};

struct PackedLight {
  float pos[4], dir[4], color[4], inner;  // as the lit shader takes them
  bool everywhere;                        // directional: reaches every mesh
  Vec3 position;
  float range;
  float priority;
};

struct FlatVertex {
  float x, y, z, u, v, r, g, b, a;
};

Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

// Upper 3x3 of the inverse transpose, column-major, for normals under non-uniform scale.
void NormalMatrix(const Mat4& model, float out[9]) {
  Mat4 inv = model.Inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r * 4 + c];
}

}  // namespace

struct Renderer::Impl {
  RenderLook look;
  // Shared with the UI pass.
  TextureCache textures;
  Font font;
  UiPainter ui;
  GLuint lit = 0, flat = 0, post = 0;
  GLuint flatVao = 0, flatVbo = 0, emptyVao = 0;
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  int fboW = 0, fboH = 0;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  uint64_t frame = 0;
  RenderStats stats;

  // The lights of the current camera's view, and which of them the lit program holds now.
  std::vector<PackedLight> lights;
  std::vector<int> selection, lastSelection;
  GLint uLightCount = -1, uLightPos = -1, uLightDir = -1, uLightColor = -1, uLightInner = -1;
  // Uniform locations, looked up once when the programs are built rather than on every draw.
  struct {
    GLint model = -1, normalMat = -1, color = -1, emission = -1, dissolve = -1, edge = -1, cutoff = -1;
    GLint viewProj = -1, eye = -1, ambient = -1, fogColor = -1, fogDensity = -1, tex = -1;
  } litU;
  struct {
    GLint mode = -1, viewProj = -1, eye = -1, fogColor = -1, fogDensity = -1, tex = -1;
  } flatU;
  struct {
    GLint scene = -1, aberration = -1, vignette = -1, vignetteColor = -1, smoothness = -1;
  } postU;

  // Scratch kept between frames so that drawing allocates nothing once it has warmed up.
  struct MeshDraw {
    const RenderScene::MeshItem* item;
    float depth;
  };
  std::vector<MeshDraw> meshDraws;
  std::vector<FlatVertex> flatVerts;

  // Per-camera state shared by the passes.
  Mat4 viewProj;
  Vec3 eye, camRight, camUp, camForward;
  Color fogColor;

  ~Impl();
  bool Init(std::string* error);
  void EnsureTarget(int w, int h);
  const GpuMesh* Upload(const MeshData& mesh);
  void DrawCamera(const RenderScene& scene, const RenderScene::CameraItem& cam, bool first, int w, int h);
  void GatherLights(const RenderScene& scene, const RenderScene::CameraItem& cam);
  void UseLightsFor(const Vec3& center, float radius);
  void DrawMeshes(const RenderScene& scene, bool transparent);
  void DrawFlat(const std::vector<FlatVertex>& verts, GLuint texture, int mode);
  void DrawSprites(const RenderScene& scene);
  void DrawTextMeshes(const RenderScene& scene);
  void DrawParticles(const RenderScene& scene);
  void PostPass(const PostProcessVolume* volume, int w, int h);
  void Evict();
};

Renderer::Impl::~Impl() {
  if (!lit) return;  // never set up: there may be no GL context to talk to
  for (auto& [k, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  GLuint progs[] = {lit, flat, post};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &flatVao);
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteBuffers(1, &flatVbo);
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (fboColor) glDeleteTextures(1, &fboColor);
  if (fboDepth) glDeleteRenderbuffers(1, &fboDepth);
}

bool Renderer::Impl::Init(std::string* error) {
  if (!(lit = BuildProgram("lit", kLitVs, kLitFs, error))) return false;
  if (!(flat = BuildProgram("flat", kFlatVs, kFlatFs, error))) return false;
  if (!(post = BuildProgram("screen pass", kPostVs, kPostFs, error))) return false;
  uLightCount = glGetUniformLocation(lit, "uLightCount");
  uLightPos = glGetUniformLocation(lit, "uLightPos");
  uLightDir = glGetUniformLocation(lit, "uLightDir");
  uLightColor = glGetUniformLocation(lit, "uLightColor");
  uLightInner = glGetUniformLocation(lit, "uLightInner");
  auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  litU.model = at(lit, "uModel");
  litU.normalMat = at(lit, "uNormalMat");
  litU.color = at(lit, "uColor");
  litU.emission = at(lit, "uEmission");
  litU.dissolve = at(lit, "uDissolve");
  litU.edge = at(lit, "uEdgeColor");
  litU.cutoff = at(lit, "uCutoff");
  litU.viewProj = at(lit, "uViewProj");
  litU.eye = at(lit, "uEye");
  litU.ambient = at(lit, "uAmbient");
  litU.fogColor = at(lit, "uFogColor");
  litU.fogDensity = at(lit, "uFogDensity");
  litU.tex = at(lit, "uTex");
  flatU.mode = at(flat, "uMode");
  flatU.viewProj = at(flat, "uViewProj");
  flatU.eye = at(flat, "uEye");
  flatU.fogColor = at(flat, "uFogColor");
  flatU.fogDensity = at(flat, "uFogDensity");
  flatU.tex = at(flat, "uTex");
  postU.scene = at(post, "uScene");
  postU.aberration = at(post, "uAberration");
  postU.vignette = at(post, "uVignette");
  postU.vignetteColor = at(post, "uVignetteColor");
  postU.smoothness = at(post, "uSmoothness");

  glGenVertexArrays(1, &flatVao);
  glGenBuffers(1, &flatVbo);
  glBindVertexArray(flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), (void*)offsetof(FlatVertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), (void*)offsetof(FlatVertex, u));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), (void*)offsetof(FlatVertex, r));

  glGenVertexArrays(1, &emptyVao);
  glBindVertexArray(0);

  if (!ui.Init(error)) return false;
  std::string why;
  if (!font.Load(Font::DefaultPath(), &why)) Log::Warning("renderer: %s; text will not show", why.c_str());
  return true;
}

void Renderer::Impl::EnsureTarget(int w, int h) {
  if (fbo && w == fboW && h == fboH) return;
  if (!fbo) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &fboColor);
    glGenRenderbuffers(1, &fboDepth);
  }
  fboW = w;
  fboH = h;
  glBindTexture(GL_TEXTURE_2D, fboColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
}

const GpuMesh* Renderer::Impl::Upload(const MeshData& mesh) {
  GpuMesh& g = meshes[&mesh];
  if (g.vao && g.positions == mesh.positions.data() && g.vertexCount == mesh.positions.size()) {
    g.lastUsed = frame;
    return &g;
  }
  if (mesh.positions.empty() || mesh.indices.empty()) return nullptr;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  std::vector<float> v;
  v.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3 p = mesh.positions[i];
    Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
  glBindVertexArray(0);
  g.indexCount = GLsizei(mesh.indices.size());
  g.positions = mesh.positions.data();
  g.vertexCount = mesh.positions.size();
  g.lastUsed = frame;
  return &g;
}

void Renderer::Impl::GatherLights(const RenderScene& scene, const RenderScene::CameraItem& cam) {
  lights.clear();
  bool cameraHasSpot = false;
  const Transform& camT = cam.camera->transform();
  for (const auto& li : scene.lights()) {
    const Light& l = *li.light;
    if (l.intensity <= 0) continue;
    const Transform& lt = l.transform();
    if (l.type == LightType::Spot && (&lt == &camT || lt.IsChildOf(camT))) cameraHasSpot = true;
    PackedLight p{};
    Vec3 d = li.direction.Normalized();
    p.pos[0] = li.position.x, p.pos[1] = li.position.y, p.pos[2] = li.position.z;
    p.pos[3] = l.type == LightType::Point ? 0.f : l.type == LightType::Spot ? 1.f : 2.f;
    p.dir[0] = d.x, p.dir[1] = d.y, p.dir[2] = d.z, p.dir[3] = l.range;
    p.color[0] = l.color.r * l.intensity, p.color[1] = l.color.g * l.intensity, p.color[2] = l.color.b * l.intensity;
    float half = Clamp(l.spotAngle, 1, 179) * 0.5f * kDegToRad;
    p.color[3] = std::cos(half);
    p.inner = std::cos(half * 0.75f);
    p.everywhere = l.type == LightType::Directional;
    p.position = li.position;
    p.range = l.range;
    // Directional lights first; the rest by how close their reach comes to the eye.
    p.priority = p.everywhere ? -1e9f : Distance(li.position, eye) - l.range;
    lights.push_back(p);
  }
  if (look.flashlight && !cameraHasSpot) {
    PackedLight p{};
    Vec3 at = eye - camUp * 0.15f;  // held a little below the eyes
    p.pos[0] = at.x, p.pos[1] = at.y, p.pos[2] = at.z, p.pos[3] = 1;
    Vec3 aim = (camForward - camUp * 0.12f).Normalized();  // tipped a little toward the floor
    p.dir[0] = aim.x, p.dir[1] = aim.y, p.dir[2] = aim.z, p.dir[3] = look.flashlightRange;
    float k = look.flashlightIntensity;
    p.color[0] = 1.0f * k, p.color[1] = 0.93f * k, p.color[2] = 0.8f * k;
    float half = look.flashlightAngle * 0.5f * kDegToRad;
    p.color[3] = std::cos(half);
    p.inner = std::cos(half * 0.6f);
    p.position = at;
    p.range = look.flashlightRange;
    p.priority = -2e9f;
    lights.push_back(p);
  }
  std::stable_sort(lights.begin(), lights.end(),
                   [](const PackedLight& a, const PackedLight& b) { return a.priority < b.priority; });
  lastSelection.assign(1, -1);  // nothing uploaded yet for this camera
}

void Renderer::Impl::UseLightsFor(const Vec3& center, float radius) {
  // Only the lights that reach the mesh are shaded for it: most of a house is out of range of
  // most lamps, and every light costs each pixel the mesh covers.
  selection.clear();
  for (size_t i = 0; i < lights.size() && int(selection.size()) < kMaxLights; ++i) {
    const PackedLight& l = lights[i];
    if (l.everywhere || Distance(l.position, center) < l.range + radius) selection.push_back(int(i));
  }
  if (selection == lastSelection) return;
  lastSelection = selection;
  int n = int(selection.size());
  float pos[kMaxLights * 4], dir[kMaxLights * 4], color[kMaxLights * 4], inner[kMaxLights];
  for (int k = 0; k < n; ++k) {
    const PackedLight& l = lights[size_t(selection[size_t(k)])];
    std::memcpy(&pos[k * 4], l.pos, sizeof(float) * 4);
    std::memcpy(&dir[k * 4], l.dir, sizeof(float) * 4);
    std::memcpy(&color[k * 4], l.color, sizeof(float) * 4);
    inner[k] = l.inner;
  }
  glUniform1i(uLightCount, n);
  if (n > 0) {
    glUniform4fv(uLightPos, n, pos);
    glUniform4fv(uLightDir, n, dir);
    glUniform4fv(uLightColor, n, color);
    glUniform1fv(uLightInner, n, inner);
  }
  stats.lights = std::max(stats.lights, n);
}

void Renderer::Impl::DrawMeshes(const RenderScene& scene, bool transparent) {
  std::vector<MeshDraw>& items = meshDraws;
  items.clear();
  for (const auto& m : scene.meshes()) {
    if (!m.mesh) continue;
    float alpha = m.material ? m.material->color.a : 1;
    if ((alpha < 0.999f) != transparent) continue;
    Vec3 at{m.localToWorld.m[12], m.localToWorld.m[13], m.localToWorld.m[14]};
    items.push_back({&m, Dot(at - eye, camForward)});
  }
  // See-through things blend back to front; solid ones go front to back so hidden pixels fail
  // the depth test before they are shaded.
  if (transparent)
    std::stable_sort(items.begin(), items.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  else
    std::stable_sort(items.begin(), items.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });

  const GLint uModel = litU.model, uNormal = litU.normalMat, uColor = litU.color, uEmission = litU.emission;
  const GLint uDissolve = litU.dissolve, uEdge = litU.edge, uCutoff = litU.cutoff;
  for (const MeshDraw& it : items) {
    const RenderScene::MeshItem& m = *it.item;
    const GpuMesh* g = Upload(*m.mesh);
    if (!g) continue;
    const Material* mat = m.material;
    Color c = mat ? mat->color : Color{0.6f, 0.6f, 0.6f, 1};
    Color e = mat ? mat->emissionColor : Color::Black();
    GLuint tex = mat && !mat->texture.empty() ? textures.Get(mat->texture).id : textures.White();
    float dissolve = mat ? Clamp01(mat->GetFloat("_DissolveAmount")) : 0;
    Color edge = mat && mat->HasColor("_EdgeColor") ? mat->GetColor("_EdgeColor") : Color{1, 0.4f, 0.1f, 1};
    float cutoff = mat && mat->HasFloat("_Cutoff") ? mat->GetFloat("_Cutoff") : 0;
    Vec3 lo = m.mesh->boundsMin, hi = m.mesh->boundsMax;
    Vec3 center = m.localToWorld.TransformPoint((lo + hi) * 0.5f);
    float scale = std::max(
        {Column(m.localToWorld, 0).Length(), Column(m.localToWorld, 1).Length(), Column(m.localToWorld, 2).Length()});
    UseLightsFor(center, (hi - lo).Length() * 0.5f * scale);
    float nm[9];
    NormalMatrix(m.localToWorld, nm);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, m.localToWorld.m);
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, nm);
    glUniform4f(uColor, c.r, c.g, c.b, c.a);
    glUniform3f(uEmission, e.r, e.g, e.b);
    glUniform1f(uDissolve, dissolve);
    glUniform3f(uEdge, edge.r, edge.g, edge.b);
    glUniform1f(uCutoff, cutoff);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += g->indexCount / 3;
  }
  glBindVertexArray(0);
}

void Renderer::Impl::DrawFlat(const std::vector<FlatVertex>& verts, GLuint texture, int mode) {
  if (verts.empty()) return;
  glUniform1i(flatU.mode, mode);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(FlatVertex)), verts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
  ++stats.drawCalls;
  stats.triangles += int(verts.size() / 3);
}

namespace {
// Two triangles of a quad given its corners (bottom-left, bottom-right, top-right, top-left).
void PushQuad(std::vector<FlatVertex>& out, const Vec3 p[4], const float uv[4][2], const Color& c) {
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int k : order) out.push_back({p[k].x, p[k].y, p[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
}
}  // namespace

void Renderer::Impl::DrawSprites(const RenderScene& scene) {
  for (const auto& s : scene.sprites()) {
    if (!s.sprite) continue;
    const Sprite& sp = *s.sprite;
    const SpriteRenderer& r = *s.renderer;
    Vec2 size = sp.size();
    float x0 = -sp.pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -sp.pivot.y * size.y, y1 = y0 + size.y;
    Vec3 p[4] = {s.localToWorld.TransformPoint({x0, y0, 0}), s.localToWorld.TransformPoint({x1, y0, 0}),
                 s.localToWorld.TransformPoint({x1, y1, 0}), s.localToWorld.TransformPoint({x0, y1, 0})};
    SpriteRect uvr = sp.uvRect();
    float u0 = uvr.x, u1 = uvr.x + uvr.width, v0 = uvr.y, v1 = uvr.y + uvr.height;
    if (r.flipX) std::swap(u0, u1);
    if (r.flipY) std::swap(v0, v1);
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::vector<FlatVertex>& verts = flatVerts;
    verts.clear();
    PushQuad(verts, p, uv, r.color);
    DrawFlat(verts, sp.image.empty() ? textures.White() : textures.Get(sp.image).id, 0);
  }
}

void Renderer::Impl::DrawTextMeshes(const RenderScene& scene) {
  if (!font.loaded()) return;
  for (const auto& t : scene.texts()) {
    const TextMesh& tm = *t.text;
    if (tm.text.empty()) continue;
    TextLayout layout = font.Layout(tm.text, kTextMeshBakeSize);
    float size = tm.fontSize > 0 ? float(tm.fontSize) / kTextMeshDefaultSize : 1.0f;
    float k = tm.characterSize * size / std::max(layout.lineHeight, 1.0f);  // metres per layout pixel
    int col = int(tm.anchor) % 3, row = int(tm.anchor) / 3;
    for (size_t i = 0; i < layout.lines.size(); ++i)
      layout.ShiftLine(i, (layout.width - layout.lines[i].width) * 0.5f * float(col));
    float ox = -layout.width * 0.5f * float(col);
    float oy = layout.height() * 0.5f * float(row);  // layout y runs down from the top line
    std::vector<FlatVertex>& verts = flatVerts;
    verts.clear();
    for (const GlyphQuad& q : layout.glyphs) {
      auto at = [&](float x, float y) { return t.localToWorld.TransformPoint({(x + ox) * k, (oy - y) * k, 0}); };
      Vec3 p[4] = {at(q.x0, q.y1), at(q.x1, q.y1), at(q.x1, q.y0), at(q.x0, q.y0)};
      const float uv[4][2] = {{q.s0, q.t1}, {q.s1, q.t1}, {q.s1, q.t0}, {q.s0, q.t0}};
      PushQuad(verts, p, uv, tm.color);
    }
    DrawFlat(verts, font.Texture(kTextMeshBakeSize), 1);
  }
}

void Renderer::Impl::DrawParticles(const RenderScene& scene) {
  std::vector<FlatVertex>& verts = flatVerts;
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& ps : scene.particles()) {
    verts.clear();
    for (const Particle& p : ps.system->particles()) {
      Vec3 r = camRight * (p.size * 0.5f), u = camUp * (p.size * 0.5f);
      Vec3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
      PushQuad(verts, q, uv, ps.system->ColorOf(p));
    }
    DrawFlat(verts, textures.White(), 2);
  }
}

void Renderer::Impl::DrawCamera(const RenderScene& scene, const RenderScene::CameraItem& cam, bool first, int w,
                                int h) {
  const Camera& c = *cam.camera;
  float aspect = float(w) / float(std::max(h, 1));
  viewProj = c.ProjectionMatrix(aspect) * c.WorldToCameraMatrix();
  eye = {cam.localToWorld.m[12], cam.localToWorld.m[13], cam.localToWorld.m[14]};
  camRight = Column(cam.localToWorld, 0).Normalized();
  camUp = Column(cam.localToWorld, 1).Normalized();
  camForward = Column(cam.localToWorld, 2).Normalized();
  fogColor = c.clearColor;

  if (first) {
    glClearColor(c.clearColor.r, c.clearColor.g, c.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Our triangles wind clockwise seen from the front, and nothing between here and the
  // screen mirrors them. Planes and quads are seen from both sides: lighting flips the normal.
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);

  glUseProgram(lit);
  glUniformMatrix4fv(litU.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(litU.eye, eye.x, eye.y, eye.z);
  glUniform3fv(litU.ambient, 1, look.ambient);
  glUniform3f(litU.fogColor, fogColor.r, fogColor.g, fogColor.b);
  glUniform1f(litU.fogDensity, look.fogDensity);
  glUniform1i(litU.tex, 0);
  GatherLights(scene, cam);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  DrawMeshes(scene, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawMeshes(scene, true);

  glUseProgram(flat);
  glUniformMatrix4fv(flatU.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(flatU.eye, eye.x, eye.y, eye.z);
  glUniform3f(flatU.fogColor, fogColor.r, fogColor.g, fogColor.b);
  glUniform1f(flatU.fogDensity, look.fogDensity);
  glUniform1i(flatU.tex, 0);
  DrawSprites(scene);
  DrawTextMeshes(scene);
  DrawParticles(scene);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::Impl::PostPass(const PostProcessVolume* volume, int w, int h) {
  float ca = 0, vig = 0, smooth = 0.4f;
  Color vc = Color::Black();
  if (volume && volume->isActiveAndEnabled()) {
    if (const PostProcessProfile* p = volume->activeProfile()) {
      float weight = Clamp01(volume->weight);
      ca = p->chromaticAberrationAmount() * weight;
      vig = p->vignetteAmount() * weight;
      if (p->vignette) {
        vc = p->vignette->color;
        smooth = Clamp01(p->vignette->smoothness);
      }
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(post);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fboColor);
  glUniform1i(postU.scene, 0);
  glUniform1f(postU.aberration, ca);
  glUniform1f(postU.vignette, vig);
  glUniform3f(postU.vignetteColor, vc.r, vc.g, vc.b);
  glUniform1f(postU.smoothness, smooth);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
}

void Renderer::Impl::Evict() {
  // Meshes not drawn for a while (their scene has gone) give their buffers back.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsed > 600) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) { return impl_->Init(error); }
RenderLook& Renderer::look() { return impl_->look; }

RenderStats Renderer::Render(const World& world, int width, int height) {
  Impl& d = *impl_;
  d.stats = RenderStats{};
  ++d.frame;
  if (width <= 0 || height <= 0) return d.stats;
  RenderScene scene(world);
  d.EnsureTarget(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  glViewport(0, 0, width, height);
  const PostProcessVolume* volume = nullptr;
  const Camera* main = Camera::Main(world);
  if (scene.cameras().empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  bool first = true;
  for (const auto& cam : scene.cameras()) {
    d.DrawCamera(scene, cam, first, width, height);
    first = false;
    // The main camera's effects apply to the picture; without a main camera, the topmost one's.
    if (cam.postProcess && (cam.camera == main || !main)) volume = cam.postProcess;
  }
  d.PostPass(volume, width, height);
  d.stats.drawCalls += d.ui.Draw(world, width, height, d.textures, d.font);
  if (d.frame % 300 == 0) d.Evict();
  return d.stats;
}

}  // namespace vesper::app
