#include "app/window/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/window/Font.h"
#include "app/window/GlResources.h"
#include "app/window/PostChain.h"
#include "app/window/RenderShaders.h"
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
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticMerge.h"
#include "platform/render/TextMesh.h"

namespace vesper::app {

namespace {

using shaders::kMaxLights;
using shaders::kMaxShadows;
// OpenGL ES 3.0 promises a vertex shader 256 uniform vectors: the palette's three a joint and
// the lit program's own (the view matrix and the texture transform) must fit.
static_assert(SkinnedMeshRenderer::kMaxJoints * 3 + 5 <= 256, "the joint palette outgrows ES 3.0's vertex uniforms");
// Meshes share an instanced draw while the lights they need together stay this few: every
// light in a draw costs each of its pixels, near the light or not.
constexpr int kBatchLights = kMaxLights;
// World height of a text mesh line at its default size; fontSize scales it.
constexpr float kTextMeshDefaultSize = 13;
// Text meshes are baked at this size and scaled into the world.
constexpr float kTextMeshBakeSize = 48;
// Texture units of the lit program.
enum Unit { kAlbedoUnit, kNormalUnit, kRoughUnit, kNoiseUnit, kShadowUnit, kCookieUnit, kCubeShadowUnit };
// The slot in a light's extra.y that means "the point shadow's cube", past the atlas tiles.
constexpr float kCubeSlot = float(kMaxShadows);
// Near plane of the point shadow's faces, metres.
constexpr float kCubeNear = 0.05f;
// Things that cover less than this radius on screen, in pixels, are not drawn: a lamp's knob
// across the yard is a fraction of a pixel, its hundreds of triangles all lost.
constexpr float kMinPixelRadius = 0.5f;
// The round primitives (sphere, capsule, cylinder) are drawn from coarser copies when they
// cover few pixels: 12 segments under this radius on screen, 8 under the next. Their
// outline then strays under a pixel from the full mesh's, and the dressing's bulbs and knobs
// stop costing 720 triangles each at the far end of the house.
constexpr float kLodPixels[2] = {24, 8};
constexpr int kLodSegments[2] = {12, 8};
const char* const kLodFamilies[3] = {"sphere", "capsule", "cylinder"};
// A run of joined static pieces in view may carry this many indices of pieces out of view
// between two in view, rather than end and start another draw: a draw costs the CPU about what
// a few hundred clipped triangles cost a GPU.
constexpr uint32_t kStaticGapIndices = 3 * 2000;
// Static renderers that were not there when the dressing was joined are drawn on their own
// until it is joined again, at most this often (frames), so a scene that shows its pieces one
// by one does not join them every frame.
constexpr uint64_t kStaticRebuildFrames = 30;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLuint skinVbo = 0;  // joint slots and weights, for a mesh that has them
  GLsizei indexCount = 0;
  // What the entry was made from: a mesh freed and another made at the same address differs here.
  const void* positions = nullptr;
  size_t vertexCount = 0;
  uint64_t lastUsed = 0;
  int family = -1;  // in kLodFamilies when the mesh is that primitive as generated, else -1
};

struct PackedLight {
  float pos[4], dir[4], color[4], extra[4];  // as the lit shader takes them
  bool everywhere;                           // directional: reaches every mesh
  bool castsShadows;                         // a spot or point light the scene marked, or the flashlight
  Vec3 position, direction;
  float range, angle;  // angle: the full cone, degrees
  float priority;
};

struct FlatVertex {
  float x, y, z, u, v, r, g, b, a;
};

Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

// Authored colours are sRGB; light adds up in linear terms.
float Linear(float c) { return c <= 0 ? 0 : std::pow(c, 2.2f); }
Color Linear(const Color& c) { return {Linear(c.r), Linear(c.g), Linear(c.b), c.a}; }

// The six planes of a view-projection's frustum (a, b, c, d with inside >= 0).
struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& vp) {
    auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
    for (int i = 0; i < 3; ++i)
      for (int sign = 0; sign < 2; ++sign) {
        float* q = p[i * 2 + sign];
        for (int c = 0; c < 4; ++c) q[c] = row(3, c) + (sign ? -row(i, c) : row(i, c));
        float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        if (len > 0)
          for (int c = 0; c < 4; ++c) q[c] /= len;
      }
  }
  bool Sees(const Vec3& c, float radius) const {
    for (const auto& q : p)
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -radius) return false;
    return true;
  }
};

// A spot light's view for its shadow tile: [-1, 1] clip space.
Mat4 SpotViewProj(const Vec3& pos, const Vec3& dir, float angleDegrees, float range) {
  Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up();
  // A little wider than the cone, so the PCF taps at its rim stay inside the tile.
  float fov = std::min(Clamp(angleDegrees, 1, 170) + 6, 175.0f);
  return Mat4::Perspective(fov, 1, 0.05f, std::max(range, 0.1f)) * Mat4::LookAt(pos, pos + dir, up);
}

// One face of a point light's shadow cube: [-1, 1] clip space laid out as GL samples the face
// (the major axis ahead; s and t along the axes the cube-map table gives it), so the shader
// looks the cube up by the light-to-surface direction alone.
Mat4 CubeFaceViewProj(const Vec3& pos, int face, float range) {
  // Rows: the face's s axis, t axis and major axis, in world terms.
  static const float kAxes[6][3][3] = {{{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
                                       {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
                                       {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  Mat4 view;
  for (float& v : view.m) v = 0;
  const float p[3] = {pos.x, pos.y, pos.z};
  for (int r = 0; r < 3; ++r) {
    float t = 0;
    for (int c = 0; c < 3; ++c) {
      view.m[c * 4 + r] = kAxes[face][r][c];
      t -= kAxes[face][r][c] * p[c];
    }
    view.m[12 + r] = t;
  }
  view.m[15] = 1;
  return Mat4::Perspective(90, 1, kCubeNear, std::max(range, 0.1f)) * view;
}

// Clip space to texture space, into the quarter of the atlas at (tileX, tileY).
Mat4 TileMatrix(int tileX, int tileY, float tiles) {
  Mat4 t;
  float k = 0.5f / tiles;
  t.m[0] = k;
  t.m[5] = k;
  t.m[10] = 0.5f;
  t.m[12] = k + float(tileX) / tiles;
  t.m[13] = k + float(tileY) / tiles;
  t.m[14] = 0.5f;
  return t;
}

}  // namespace

struct Renderer::Impl {
  RenderLook look;
  RenderQuality quality = RenderQuality::High;
  bool softwareGl = false;  // llvmpipe and the like
  // Shared with the UI pass.
  TextureCache textures;
  Font font;
  UiPainter ui;
  PostChain post;
  // The mesh programs, [0] for the bind pose and [1] the skinned variant.
  GLuint lit[2] = {}, depth[2] = {};
  GLuint flat = 0;
  GLuint flatVao = 0, flatVbo = 0, instanceVbo = 0;
  size_t instanceCapacity = 0;  // bytes
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;  // the atlas side in texels; 2 x 2 tiles
  GLuint cubeFbo = 0, cubeTex = 0;
  int cubeSize = 0;  // the point shadow cube's face side in texels
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  // The coarse copies of each of kLodFamilies, made once; the full meshes' vertex counts tell a
  // generated primitive from a mesh that only shares its name.
  MeshData lodMeshes[3][2];
  size_t lodFullVertices[3] = {};
  float pixelsAtOneMetre = 0;  // the current camera's: a metre's screen pixels one metre ahead
  uint64_t frame = 0;
  RenderStats stats;

  // The lights of the current camera's view, and which of them each lit program holds now.
  std::vector<PackedLight> lights;
  std::vector<int> lastSelection[2];
  struct ShadowView {
    int light;  // in `lights`
    Mat4 viewProj;
    int face;  // -1 an atlas tile, else the cube face (0..5: +X -X +Y -Y +Z -Z)
  };
  // The atlas tiles first (`shadowTiles` of them), then the point shadow's six faces, if any.
  std::vector<ShadowView> shadowViews;
  int shadowTiles = 0;
  int cubeLight = -1;  // in `lights`: the point light whose shadow the cube holds, or -1
  // What each atlas tile (0..3) and cube face (4..9) holds now: a hash of its view and of every
  // caster drawn into it (mesh, matrix, pose), 0 for nothing known. A tile whose hash comes out
  // the same next frame is left as it is: the house's lamps and most of what they light do not
  // move, and redrawing their depth every frame cost as much as the lit picture of the yard.
  uint64_t shadowHeld[kMaxShadows + 6] = {};
  // Uniform locations, looked up once when the programs are built rather than on every draw.
  struct {
    GLint lightCount = -1, lightPos = -1, lightDir = -1, lightColor = -1, lightExtra = -1;
    GLint color = -1, emission = -1, dissolve = -1, edge = -1, cutoff = -1, uvTransform = -1, hasNormalMap = -1;
    GLint roughMetal = -1, viewProj = -1, eye = -1, ambient = -1, fogColor = -1, fogDensity = -1, fogScatter = -1;
    GLint flashDir = -1, shadowMat = -1, shadowRect = -1, shadowTexel = -1, cookieMat = -1, cookieOn = -1;
    GLint shadowCount = -1, hasRoughMap = -1, cubeShadow = -1, cubeDepth = -1;
    GLint joints = -1, jointCount = -1;  // the skinned variant's
  } litUs[2];
  int litNow = 0;  // which lit program is in use while a camera draws
  // The material each lit program and the material texture units hold, while a camera draws
  // its meshes; both lit programs share the units, so a switch of program forgets both.
  const Material* materialNow[2] = {};
  bool materialKnown[2] = {};
  struct {
    GLint viewProj = -1, joints = -1, jointCount = -1;
  } depthU[2];
  struct {
    GLint mode = -1, viewProj = -1, eye = -1, fogColor = -1, fogDensity = -1, tex = -1;
  } flatU;

  // One draw: instances [first, first + count) of one mesh in one material under one set of lights.
  struct Batch {
    const GpuMesh* mesh;
    const Material* material;
    int first, count;
    int lightsAt, lightCount;  // in `batchLights`
    float depth;
    int jointsAt = -1, jointCount = 0;        // a skinned mesh's palette in `jointRows` (one instance), or -1
    uint32_t indexFirst = 0, indexCount = 0;  // a run of a joined static mesh; 0 indices: the whole mesh
  };
  struct Visible {
    const RenderScene::MeshItem* item;
    const GpuMesh* mesh;
    Vec3 center;
    float radius, depth;
    int jointsAt, jointCount;
    Vec3 lo, hi;  // world box, for the lights that reach it
  };
  // Scratch kept between frames so that drawing allocates nothing once it has warmed up.
  std::vector<Visible> visible, casters;
  std::vector<Batch> opaque, transparent, shadowBatches;
  std::vector<int> shadowBatchEnds;  // per shadow view, one past its last batch
  std::vector<int> batchLights, selection, merged;
  std::vector<float> instances;
  std::vector<FlatVertex> flatVerts;
  // This frame's joint palettes, worked out once for every pass: rows as PackPaletteRows makes them.
  std::vector<float> jointRows;
  std::vector<Mat4> palette;
  std::vector<const SkinData*> oversizeSkins;  // logged once each
  bool anySkinned = false;                     // this camera draws a skinned mesh
  std::vector<char> areaSees;                  // per RenderScene area, for this camera's eye

  // Static dressing joined by material and area (StaticMerge), and what of it is there as baked.
  StaticMerge statics;
  uint64_t staticsBuilt = 0;  // the frame it was last joined
  std::vector<StaticMerge::Source> staticNow;
  std::vector<int> staticItemOf;    // per staticNow entry, its index in the scene's meshes
  std::vector<char> inMerge;        // per scene mesh: drawn from a joined mesh this frame
  std::vector<uint64_t> pieceSeen;  // per merge source: the last frame it was there as baked
  std::unordered_set<uint64_t> movedWarned;
  std::vector<StaticMerge::Show> pieceShow;
  std::vector<StaticMerge::Run> runs;

  // Per-camera state shared by the passes.
  Mat4 viewProj;
  Vec3 eye, camRight, camUp, camForward;
  Color fogColor;  // linear
  float fogDensity = 0;
  int flashlight = -1;  // in `lights`, or -1

  ~Impl();
  bool Init(std::string* error);
  bool high() const { return quality == RenderQuality::High; }
  void EnsureShadowAtlas(int size);
  void EnsureShadowCube(int size);
  const GpuMesh* Upload(const MeshData& mesh);
  void DrawCamera(const RenderScene& scene, const RenderScene::CameraItem& cam, bool first, int w, int h);
  void GatherLights(const RenderScene& scene, const RenderScene::CameraItem& cam, const Frustum& view);
  void LightsFor(const Vec3& lo, const Vec3& hi, std::vector<int>& out) const;
  void UseLights(const int* selection, int n);
  void BuildBatches(const RenderScene& scene, const Frustum& view);
  bool Mergeable(const RenderScene::MeshItem& m) const;
  void MatchStatics(const RenderScene& scene);
  void DropStaticMeshes();
  /// Fills `pieceShow` for `g`'s pieces (absent, culled or shown from the eye through `view`);
  /// false when its area does not see the eye or none is shown.
  bool MarkShownPieces(const StaticMerge::Group& g, const Frustum& view);
  void AddStaticBatches(const Frustum& view);
  void AddStaticCasters(const Frustum& view);
  void BuildShadowBatches(const RenderScene& scene);
  void UploadInstances();
  void BindInstances(const Batch& b);
  int PoseOf(const RenderScene::MeshItem& m, int& count);
  void UseLit(int variant);
  void SetViewUniforms(int variant);
  void DrawShadows();
  uint64_t ShadowViewHash(size_t s, int begin) const;
  void DrawBatch(const Batch& b);
  void Draw(const Batch& b);  // the batch's triangles, its program, state and instances set
  void SetMaterial(const Material* mat);
  void DrawFlat(const std::vector<FlatVertex>& verts, GLuint texture, int mode);
  void DrawSprites(const RenderScene& scene);
  void DrawTextMeshes(const RenderScene& scene);
  void DrawParticles(const RenderScene& scene);
  PostSettings Settings(const PostProcessVolume* volume) const;
  void Evict();
};

Renderer::Impl::~Impl() {
  if (!lit[0]) return;  // never set up: there may be no GL context to talk to
  for (auto& [k, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
  }
  for (GLuint p : {lit[0], lit[1], depth[0], depth[1], flat})
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &flatVao);
  glDeleteBuffers(1, &flatVbo);
  glDeleteBuffers(1, &instanceVbo);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (cubeFbo) glDeleteFramebuffers(1, &cubeFbo);
  if (cubeTex) glDeleteTextures(1, &cubeTex);
}

bool Renderer::Impl::Init(std::string* error) {
  using namespace shaders;
  const std::string skinned =
      "#define SKINNED 1\n#define MAX_JOINTS " + std::to_string(SkinnedMeshRenderer::kMaxJoints) + "\n";
  for (int f = 0; f < 3; ++f) {
    MeshData full;
    MakePrimitiveMesh(kLodFamilies[f], full);
    lodFullVertices[f] = full.positions.size();
    for (int l = 0; l < 2; ++l) MakePrimitiveMesh(kLodFamilies[f], kLodSegments[l], lodMeshes[f][l]);
  }
  if (!(lit[0] = BuildProgram("lit", kLitVs, kLitFs, error))) return false;
  if (!(lit[1] = BuildProgram("skinned lit", kLitVs, kLitFs, skinned, error))) return false;
  if (!(depth[0] = BuildProgram("shadow depth", kDepthVs, kDepthFs, error))) return false;
  if (!(depth[1] = BuildProgram("skinned shadow depth", kDepthVs, kDepthFs, skinned, error))) return false;
  if (!(flat = BuildProgram("flat", kFlatVs, kFlatFs, error))) return false;
  if (!post.Init(error)) return false;
  auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  for (int variant = 0; variant < 2; ++variant) {
    const GLuint lit = this->lit[variant];
    auto& litU = litUs[variant];
    litU.lightCount = at(lit, "uLightCount");
    litU.lightPos = at(lit, "uLightPos");
    litU.lightDir = at(lit, "uLightDir");
    litU.lightColor = at(lit, "uLightColor");
    litU.lightExtra = at(lit, "uLightExtra");
    litU.color = at(lit, "uColor");
    litU.emission = at(lit, "uEmission");
    litU.dissolve = at(lit, "uDissolve");
    litU.edge = at(lit, "uEdgeColor");
    litU.cutoff = at(lit, "uCutoff");
    litU.uvTransform = at(lit, "uUvTransform");
    litU.hasNormalMap = at(lit, "uHasNormalMap");
    litU.roughMetal = at(lit, "uRoughMetal");
    litU.viewProj = at(lit, "uViewProj");
    litU.eye = at(lit, "uEye");
    litU.ambient = at(lit, "uAmbient");
    litU.fogColor = at(lit, "uFogColor");
    litU.fogDensity = at(lit, "uFogDensity");
    litU.fogScatter = at(lit, "uFogScatter");
    litU.flashDir = at(lit, "uFlashDir");
    litU.shadowMat = at(lit, "uShadowMat");
    litU.shadowRect = at(lit, "uShadowRect");
    litU.shadowTexel = at(lit, "uShadowTexel");
    litU.cookieMat = at(lit, "uCookieMat");
    litU.cookieOn = at(lit, "uCookieOn");
    litU.shadowCount = at(lit, "uShadowCount");
    litU.hasRoughMap = at(lit, "uHasRoughMap");
    litU.cubeShadow = at(lit, "uCubeShadow");
    litU.cubeDepth = at(lit, "uCubeDepth");
    glUseProgram(lit);
    const std::pair<const char*, int> units[] = {{"uAlbedo", kAlbedoUnit},        {"uNormalMap", kNormalUnit},
                                                 {"uRoughMap", kRoughUnit},       {"uNoise", kNoiseUnit},
                                                 {"uShadowAtlas", kShadowUnit},   {"uCookie", kCookieUnit},
                                                 {"uShadowCube", kCubeShadowUnit}};
    for (auto [name, unit] : units) glUniform1i(at(lit, name), unit);
    glUseProgram(0);
    litU.joints = at(lit, "uJoints");
    litU.jointCount = at(lit, "uJointCount");
    depthU[variant].viewProj = at(depth[variant], "uViewProj");
    depthU[variant].joints = at(depth[variant], "uJoints");
    depthU[variant].jointCount = at(depth[variant], "uJointCount");
  }
  flatU.mode = at(flat, "uMode");
  flatU.viewProj = at(flat, "uViewProj");
  flatU.eye = at(flat, "uEye");
  flatU.fogColor = at(flat, "uFogColor");
  flatU.fogDensity = at(flat, "uFogDensity");
  flatU.tex = at(flat, "uTex");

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
  glBindVertexArray(0);
  glGenBuffers(1, &instanceVbo);

  // A software rasteriser pays for every sample and every anisotropic tap on the CPU, several
  // times the frame; GPUs, phones' included, take both in their stride.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string name = renderer ? renderer : "";
  softwareGl = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
               name.find("SwiftShader") != std::string::npos;
  if (softwareGl && !look.costlyOnSoftware)
    Log::Info("renderer: %s draws in software; no MSAA or anisotropic filtering", name.c_str());
  textures.SetAnisotropy(!softwareGl || look.costlyOnSoftware);
  // ES 3.0 filters across cube faces always; desktop GL only when asked, and the point shadow's
  // taps would show the faces' seams without it.
  if (epoxy_is_desktop_gl()) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

  if (!ui.Init(error)) return false;
  std::string why;
  if (!font.Load(Font::DefaultPath(), &why)) Log::Warning("renderer: %s; text will not show", why.c_str());
  return true;
}

namespace {
// A depth texture read through a compare sampler: linear filtering then gives each tap a bilinear
// blend of four depth tests; reads outside the map clamp to its edge.
void SetCompareSampling(GLenum target) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Makes the bound framebuffer depth-only.
void DepthOnlyBuffers() {
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}
}  // namespace

void Renderer::Impl::EnsureShadowAtlas(int size) {
  if (shadowTex && shadowSize == size) return;
  if (!shadowTex) {
    glGenTextures(1, &shadowTex);
    glGenFramebuffers(1, &shadowFbo);
  }
  shadowSize = size;
  for (int s = 0; s < kMaxShadows; ++s) shadowHeld[s] = 0;
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  SetCompareSampling(GL_TEXTURE_2D);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  DepthOnlyBuffers();
}

void Renderer::Impl::EnsureShadowCube(int size) {
  if (cubeTex && cubeSize == size) return;
  if (!cubeTex) {
    glGenTextures(1, &cubeTex);
    glGenFramebuffers(1, &cubeFbo);
  }
  cubeSize = size;
  for (int f = 0; f < 6; ++f) shadowHeld[kMaxShadows + f] = 0;
  // A depth cube compared in the sampler: ES 3.0 and GL 3.3 both take 24-bit depth cube faces
  // and samplerCubeShadow, so one shader reads it in either dialect.
  glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTex);
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(f), 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  SetCompareSampling(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, cubeFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_CUBE_MAP_POSITIVE_X, cubeTex, 0);
  DepthOnlyBuffers();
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
  // The instance's model matrix, a column per input; BindInstances points them at each draw's run.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(4 + c);
    glVertexAttribDivisor(4 + c, 1);
  }
  if (mesh.skinned()) {
    // Joint slots as they are (16-bit, read as floats) and then the weights, one buffer; only
    // the skinned programs read them.
    if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
    const size_t n = mesh.positions.size();
    const size_t jointBytes = n * sizeof(mesh.joints[0]), weightBytes = n * sizeof(mesh.weights[0]);
    glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(jointBytes + weightBytes), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(jointBytes), mesh.joints.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLsizeiptr(jointBytes), GLsizeiptr(weightBytes), mesh.weights.data());
    const GLuint joints = shaders::kPoseLocation, weights = shaders::kPoseLocation + 1;
    glEnableVertexAttribArray(joints);
    glVertexAttribPointer(joints, 4, GL_UNSIGNED_SHORT, GL_FALSE, 0, (void*)0);
    glEnableVertexAttribArray(weights);
    glVertexAttribPointer(weights, 4, GL_FLOAT, GL_FALSE, 0, (void*)jointBytes);
  } else if (g.skinVbo) {
    glDisableVertexAttribArray(shaders::kPoseLocation);
    glDisableVertexAttribArray(shaders::kPoseLocation + 1);
  }
  glBindVertexArray(0);
  g.indexCount = GLsizei(mesh.indices.size());
  g.family = -1;
  for (int f = 0; f < 3; ++f)
    if (mesh.name == kLodFamilies[f] && mesh.positions.size() == lodFullVertices[f]) g.family = f;
  g.positions = mesh.positions.data();
  g.vertexCount = mesh.positions.size();
  g.lastUsed = frame;
  return &g;
}

void Renderer::Impl::GatherLights(const RenderScene& scene, const RenderScene::CameraItem& cam, const Frustum& view) {
  lights.clear();
  flashlight = -1;
  bool cameraHasSpot = false;
  const Transform& camT = cam.camera->transform();
  auto pack = [](PackedLight& p, const Vec3& at, const Vec3& d, const Color& linearColor, float range, float angle,
                 float innerFraction, float type) {
    p.pos[0] = at.x, p.pos[1] = at.y, p.pos[2] = at.z, p.pos[3] = type;
    p.dir[0] = d.x, p.dir[1] = d.y, p.dir[2] = d.z, p.dir[3] = range;
    p.color[0] = linearColor.r, p.color[1] = linearColor.g, p.color[2] = linearColor.b;
    float half = Clamp(angle, 1, 179) * 0.5f * kDegToRad;
    p.color[3] = std::cos(half);
    p.extra[0] = std::cos(half * innerFraction);
    p.extra[1] = -1;  // no shadow tile until one is given
    p.extra[2] = 0;
    p.extra[3] = 0;
    p.position = at;
    p.direction = d;
    p.range = range;
    p.angle = angle;
  };
  for (const auto& li : scene.lights()) {
    const Light& l = *li.light;
    if (l.intensity <= 0) continue;
    const Transform& lt = l.transform();
    // The first spot light the camera carries is the player's torch: it takes the cookie and
    // the first shadow tile, whatever the scene marked.
    bool torch = !cameraHasSpot && l.type == LightType::Spot && (&lt == &camT || lt.IsChildOf(camT));
    cameraHasSpot = cameraHasSpot || torch;
    PackedLight p{};
    Color c = Linear(l.color);
    c = {c.r * l.intensity, c.g * l.intensity, c.b * l.intensity, 1};
    float type = l.type == LightType::Point ? 0.f : l.type == LightType::Spot ? 1.f : 2.f;
    pack(p, li.position, li.direction.Normalized(), c, l.range, l.spotAngle, torch ? 0.6f : 0.75f, type);
    p.everywhere = l.type == LightType::Directional;
    p.castsShadows = (l.shadows || torch) && l.type != LightType::Directional;
    p.extra[2] = torch ? 1.0f : 0.0f;
    // The torch, then directional lights; the rest by how close their reach comes to the eye.
    p.priority = torch ? -2e9f : p.everywhere ? -1e9f : Distance(li.position, eye) - l.range;
    // A lamp whose reach lies wholly outside the view lights nothing that is drawn.
    if (!p.everywhere && !view.Sees(li.position, l.range)) continue;
    lights.push_back(p);
  }
  if (look.flashlight && !cameraHasSpot) {
    PackedLight p{};
    Vec3 at = eye - camUp * 0.15f;                         // held a little below the eyes
    Vec3 aim = (camForward - camUp * 0.12f).Normalized();  // tipped a little toward the floor
    float k = look.flashlightIntensity;
    Color warm = Linear(Color{1.0f, 0.93f, 0.8f, 1});
    pack(p, at, aim, {warm.r * k, warm.g * k, warm.b * k, 1}, look.flashlightRange, look.flashlightAngle, 0.6f, 1);
    p.extra[2] = 1;  // shaped by the cookie
    p.castsShadows = true;
    p.priority = -2e9f;
    lights.push_back(p);
  }
  std::stable_sort(lights.begin(), lights.end(),
                   [](const PackedLight& a, const PackedLight& b) { return a.priority < b.priority; });
  // Shadow tiles: the flashlight first, then the marked spot lights nearest the eye. Of the
  // marked point lights only the nearest casts: six faces each cost a phone (and a software
  // rasteriser) about as much as the rest of the shadows together.
  shadowViews.clear();
  cubeLight = -1;
  float cubeDistance = 0;
  for (size_t i = 0; i < lights.size(); ++i) {
    PackedLight& l = lights[i];
    if (l.extra[2] > 0.5f) flashlight = int(i);
    if (!high() || !l.castsShadows) continue;
    if (l.pos[3] < 0.5f) {
      float d = Distance(l.position, eye);
      if (cubeLight < 0 || d < cubeDistance) cubeLight = int(i), cubeDistance = d;
      continue;
    }
    if (int(shadowViews.size()) >= kMaxShadows) continue;
    l.extra[1] = float(shadowViews.size());
    shadowViews.push_back({int(i), SpotViewProj(l.position, l.direction, l.angle, l.range), -1});
  }
  shadowTiles = int(shadowViews.size());
  if (cubeLight >= 0) {
    PackedLight& l = lights[size_t(cubeLight)];
    l.extra[1] = kCubeSlot;
    for (int f = 0; f < 6; ++f) shadowViews.push_back({cubeLight, CubeFaceViewProj(l.position, f, l.range), f});
  }
  for (auto& l : lastSelection) l.assign(1, -1);  // nothing uploaded yet for this camera
}

void Renderer::Impl::LightsFor(const Vec3& lo, const Vec3& hi, std::vector<int>& out) const {
  // Only the lights that reach the mesh are shaded for it: most of a house is out of range of
  // most lamps, and every light costs each pixel the mesh covers. Reach is measured to the
  // mesh's box, not its sphere: a skirting board's sphere is as wide as the room and took in
  // every lamp of the house, splitting its draws and shading its pixels for lights that give
  // it nothing (a light's contribution ends at its range).
  out.clear();
  for (size_t i = 0; i < lights.size() && int(out.size()) < kMaxLights; ++i) {
    const PackedLight& l = lights[i];
    const Vec3 p = l.position;
    const Vec3 q{Clamp(p.x, lo.x, hi.x), Clamp(p.y, lo.y, hi.y), Clamp(p.z, lo.z, hi.z)};
    if (l.everywhere || Distance(p, q) < l.range) out.push_back(int(i));
  }
}

void Renderer::Impl::UseLights(const int* sel, int n) {
  std::vector<int>& last = lastSelection[litNow];
  const auto& litU = litUs[litNow];
  if (int(last.size()) == n && std::equal(sel, sel + n, last.begin())) return;
  last.assign(sel, sel + n);
  float pos[kMaxLights * 4], dir[kMaxLights * 4], color[kMaxLights * 4], extra[kMaxLights * 4];
  for (int k = 0; k < n; ++k) {
    const PackedLight& l = lights[size_t(sel[k])];
    std::memcpy(&pos[k * 4], l.pos, sizeof(float) * 4);
    std::memcpy(&dir[k * 4], l.dir, sizeof(float) * 4);
    std::memcpy(&color[k * 4], l.color, sizeof(float) * 4);
    std::memcpy(&extra[k * 4], l.extra, sizeof(float) * 4);
  }
  glUniform1i(litU.lightCount, n);
  if (n > 0) {
    glUniform4fv(litU.lightPos, n, pos);
    glUniform4fv(litU.lightDir, n, dir);
    glUniform4fv(litU.lightColor, n, color);
    glUniform4fv(litU.lightExtra, n, extra);
  }
  stats.lights = std::max(stats.lights, n);
}

namespace {
void PushMatrix(std::vector<float>& out, const Mat4& m) { out.insert(out.end(), m.m, m.m + 16); }

// FNV-1a over raw bytes: enough to tell one frame's shadow view from the next.
uint64_t HashBytes(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The sorted union of two sorted light lists, or false when it would exceed one draw's lights.
bool MergeLights(const int* a, int na, const int* b, int nb, std::vector<int>& out) {
  out.clear();
  int i = 0, j = 0;
  while (i < na || j < nb) {
    int v;
    if (j >= nb || (i < na && a[i] < b[j])) {
      v = a[i++];
    } else if (i >= na || b[j] < a[i]) {
      v = b[j++];
    } else {
      v = a[i++];
      ++j;
    }
    out.push_back(v);
    if (int(out.size()) > kBatchLights) return false;
  }
  return true;
}
}  // namespace

int Renderer::Impl::PoseOf(const RenderScene::MeshItem& m, int& count) {
  count = 0;
  if (!m.skin || !m.skin->ComputePalette(palette)) return -1;
  const int at = int(jointRows.size());
  if (!PackPaletteRows(palette, jointRows)) {
    const SkinData* skin = m.skin->skin.Get();
    if (std::find(oversizeSkins.begin(), oversizeSkins.end(), skin) == oversizeSkins.end()) {
      oversizeSkins.push_back(skin);
      Log::Warning(
          "renderer: skin \"%s\" of \"%s\" has %zu joints, more than the %zu a draw can bend; it shows in "
          "its bind pose",
          m.skin->skin.path().c_str(), m.skin->object().name().c_str(), palette.size(),
          SkinnedMeshRenderer::kMaxJoints);
    }
    return -1;
  }
  count = int(palette.size());
  return at;
}

void Renderer::Impl::BuildBatches(const RenderScene& scene, const Frustum& view) {
  visible.clear();
  casters.clear();
  jointRows.clear();
  const bool shadows = !shadowViews.empty();
  scene.AreasSeeing(eye, areaSees);
  MatchStatics(scene);
  for (size_t i = 0; i < scene.meshes().size(); ++i) {
    const auto& m = scene.meshes()[i];
    if (!m.mesh || inMerge[i]) continue;
    // Out of sight from here, so neither drawn nor casting: an area's contents are behind walls
    // from everywhere outside its boxes, lamps inside included.
    if (m.area >= 0 && !areaSees[size_t(m.area)]) continue;
    const GpuMesh* g = Upload(*m.mesh);
    if (!g) continue;
    Vec3 lo = m.mesh->boundsMin, hi = m.mesh->boundsMax;
    Vec3 center = m.localToWorld.TransformPoint((lo + hi) * 0.5f);
    float scale = std::max(
        {Column(m.localToWorld, 0).Length(), Column(m.localToWorld, 1).Length(), Column(m.localToWorld, 2).Length()});
    float radius = (hi - lo).Length() * 0.5f * scale;
    const float pixels = radius * pixelsAtOneMetre / std::max(Distance(center, eye), 1e-3f);
    if (pixels < kMinPixelRadius && !m.skin) continue;
    if (g->family >= 0)
      for (int l = 1; l >= 0; --l)
        if (pixels < kLodPixels[l]) {
          if (const GpuMesh* coarse = Upload(lodMeshes[g->family][l])) g = coarse;
          break;
        }
    int jointCount = 0;
    const int jointsAt = PoseOf(m, jointCount);
    // A posed body leaves its bind-pose bounds (an arm raised, a fall to the floor) but stays
    // within twice their reach of their centre.
    if (jointsAt >= 0) radius *= 2;
    Visible v{&m, g, center, radius, Dot(center - eye, camForward), jointsAt, jointCount, {}, {}};
    if (jointsAt >= 0) {
      v.lo = center - Vec3{radius, radius, radius};
      v.hi = center + Vec3{radius, radius, radius};
    } else {
      WorldBounds(m.localToWorld, lo, hi, v.lo, v.hi);
    }
    const Material* mat = m.material;
    bool solid = !mat || mat->color.a >= 0.999f;
    // Solid things cast shadows, unless they have all but dissolved.
    if (shadows && solid && m.renderer->castShadows && !(mat && mat->GetFloat("_DissolveAmount") >= 0.999f))
      casters.push_back(v);
    if (view.Sees(center, radius)) visible.push_back(v);
  }
  anySkinned = !jointRows.empty();

  instances.clear();
  batchLights.clear();
  opaque.clear();
  transparent.clear();
  // Solid meshes: one instanced draw per mesh and material, split where the lights they need
  // would exceed one draw's.
  std::vector<Visible*> order;
  order.reserve(visible.size());
  for (Visible& v : visible)
    if (!v.item->material || v.item->material->color.a >= 0.999f) order.push_back(&v);
  std::sort(order.begin(), order.end(), [](const Visible* a, const Visible* b) {
    if (a->mesh != b->mesh) return a->mesh < b->mesh;
    if (a->item->material != b->item->material) return a->item->material < b->item->material;
    return a->depth < b->depth;
  });
  Batch* open = nullptr;
  for (const Visible* v : order) {
    LightsFor(v->lo, v->hi, selection);
    // Each skinned mesh has a palette of its own, so it draws alone.
    if (open && open->mesh == v->mesh && open->material == v->item->material && open->jointsAt < 0 && v->jointsAt < 0 &&
        MergeLights(batchLights.data() + open->lightsAt, open->lightCount, selection.data(), int(selection.size()),
                    merged)) {
      batchLights.resize(size_t(open->lightsAt));
      batchLights.insert(batchLights.end(), merged.begin(), merged.end());
      open->lightCount = int(merged.size());
      open->depth = std::min(open->depth, v->depth);
      ++open->count;
    } else {
      opaque.push_back({v->mesh, v->item->material, int(instances.size() / 16), 1, int(batchLights.size()),
                        int(selection.size()), v->depth, v->jointsAt, v->jointCount});
      batchLights.insert(batchLights.end(), selection.begin(), selection.end());
      open = &opaque.back();
    }
    PushMatrix(instances, v->item->localToWorld);
  }
  // See-through things one at a time, back to front, to blend in order.
  for (const Visible& v : visible) {
    if (!v.item->material || v.item->material->color.a >= 0.999f) continue;
    LightsFor(v.lo, v.hi, selection);
    transparent.push_back({v.mesh, v.item->material, int(instances.size() / 16), 1, int(batchLights.size()),
                           int(selection.size()), v.depth, v.jointsAt, v.jointCount});
    batchLights.insert(batchLights.end(), selection.begin(), selection.end());
    PushMatrix(instances, v.item->localToWorld);
  }
  AddStaticBatches(view);
  // Front to back, so hidden pixels fail the depth test before they are shaded.
  std::sort(opaque.begin(), opaque.end(), [](const Batch& a, const Batch& b) { return a.depth < b.depth; });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Batch& a, const Batch& b) { return a.depth > b.depth; });
  BuildShadowBatches(scene);
}

bool Renderer::Impl::Mergeable(const RenderScene::MeshItem& m) const {
  // Nothing to draw, or bending: the join leaves it out, so it would count as new every frame.
  if (!m.isStatic || !m.mesh || m.skin || m.mesh->skinned()) return false;
  if (m.mesh->positions.empty() || m.mesh->indices.size() < 3) return false;
  // See-through things blend one by one in depth order; dissolving ones change what casts.
  const Material* mat = m.material;
  if (mat && (mat->color.a < 0.999f || mat->HasFloat("_DissolveAmount"))) return false;
  // The round primitives keep their coarse copies for the distance.
  for (int f = 0; f < 3; ++f)
    if (m.mesh->name == kLodFamilies[f] && m.mesh->positions.size() == lodFullVertices[f]) return false;
  return true;
}

void Renderer::Impl::DropStaticMeshes() {
  for (const StaticMerge::Group& g : statics.groups()) {
    auto it = meshes.find(&g.mesh);
    if (it == meshes.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    meshes.erase(it);
  }
}

void Renderer::Impl::MatchStatics(const RenderScene& scene) {
  const auto& items = scene.meshes();
  staticNow.clear();
  staticItemOf.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& m = items[i];
    if (!Mergeable(m)) continue;
    const ComponentId id = m.renderer->componentId();
    const uint64_t key = uint64_t(id.index) | uint64_t(id.world) << 32 | uint64_t(id.generation) << 48;
    staticNow.push_back({key, m.mesh, m.material, m.localToWorld, m.area, m.renderer->castShadows});
    staticItemOf.push_back(int(i));
  }
  // Which are there as they were joined; the count of those the joined meshes do not hold.
  auto match = [&] {
    inMerge.assign(items.size(), 0);
    pieceSeen.resize(statics.sourceCount(), 0);
    int unknown = 0;
    for (size_t k = 0; k < staticNow.size(); ++k) {
      const StaticMerge::Source& now = staticNow[k];
      const int s = statics.Find(now.key);
      if (s >= 0 && statics.Matches(s, now)) {
        pieceSeen[size_t(s)] = frame;
        inMerge[size_t(staticItemOf[k])] = 1;
      } else if (s >= 0 && statics.Moved(s, now) && statics.source(s).mesh == now.mesh) {
        // Moved after all: drawn where it is now, on its own, and named once.
        if (movedWarned.insert(now.key).second)
          Log::Warning("renderer: \"%s\" is static but moved; it is drawn on its own",
                       items[size_t(staticItemOf[k])].renderer->object().Path().c_str());
      } else {
        ++unknown;
      }
    }
    return unknown;
  };
  if (match() > 0 && (statics.sourceCount() == 0 || frame - staticsBuilt >= kStaticRebuildFrames)) {
    DropStaticMeshes();
    statics.Build(staticNow);
    staticsBuilt = frame;
    pieceSeen.assign(statics.sourceCount(), 0);
    match();
  }
}

bool Renderer::Impl::MarkShownPieces(const StaticMerge::Group& g, const Frustum& view) {
  if (g.area >= 0 && !areaSees[size_t(g.area)]) return false;
  pieceShow.assign(g.pieces.size(), StaticMerge::Show::Absent);
  bool any = false;
  for (size_t i = 0; i < g.pieces.size(); ++i) {
    const StaticMerge::Piece& p = g.pieces[i];
    if (pieceSeen[size_t(p.source)] != frame) continue;
    // As for a single renderer or caster: what the eye cannot make out is neither drawn nor cast.
    const float pixels = p.radius * pixelsAtOneMetre / std::max(Distance(p.center, eye), 1e-3f);
    const bool shown = pixels >= kMinPixelRadius && view.Sees(p.center, p.radius);
    pieceShow[i] = shown ? StaticMerge::Show::Shown : StaticMerge::Show::Culled;
    any = any || shown;
  }
  return any;
}

void Renderer::Impl::AddStaticBatches(const Frustum& view) {
  for (const StaticMerge::Group& g : statics.groups()) {
    if (g.shadow || !MarkShownPieces(g, view)) continue;
    // A run's lights are those its pieces in view need, up to one draw's worth, as for instances.
    const size_t firstRun = opaque.size();
    StaticMerge::Runs(
        g, pieceShow, kStaticGapIndices,
        [&](int i, bool first) {
          const StaticMerge::Piece& p = g.pieces[size_t(i)];
          LightsFor(p.lo, p.hi, selection);
          const float depth = Dot(p.center - eye, camForward);
          if (first) {
            opaque.push_back({nullptr, g.material, 0, 1, int(batchLights.size()), int(selection.size()), depth});
            batchLights.insert(batchLights.end(), selection.begin(), selection.end());
            return true;
          }
          Batch& open = opaque.back();
          if (!MergeLights(batchLights.data() + open.lightsAt, open.lightCount, selection.data(), int(selection.size()),
                           merged))
            return false;
          batchLights.resize(size_t(open.lightsAt));
          batchLights.insert(batchLights.end(), merged.begin(), merged.end());
          open.lightCount = int(merged.size());
          open.depth = std::min(open.depth, depth);
          return true;
        },
        runs);
    const GpuMesh* gpu = Upload(g.mesh);
    if (!gpu) {
      opaque.resize(firstRun);
      continue;
    }
    for (size_t r = 0; r < runs.size(); ++r) {
      Batch& b = opaque[firstRun + r];
      b.mesh = gpu;
      b.first = int(instances.size() / 16);
      b.indexFirst = runs[r].firstIndex;
      b.indexCount = runs[r].indexCount;
      PushMatrix(instances, Mat4{});  // baked in world space
    }
  }
}

void Renderer::Impl::AddStaticCasters(const Frustum& view) {
  for (const StaticMerge::Group& g : statics.groups()) {
    if (!g.shadow || !MarkShownPieces(g, view)) continue;
    StaticMerge::Runs(
        g, pieceShow, kStaticGapIndices, [](int, bool) { return true; }, runs);
    const GpuMesh* gpu = Upload(g.mesh);
    if (!gpu) continue;
    for (const StaticMerge::Run& r : runs) {
      Batch b{gpu, nullptr, int(instances.size() / 16), 1, 0, 0, 0};
      b.indexFirst = r.firstIndex;
      b.indexCount = r.indexCount;
      shadowBatches.push_back(b);
      PushMatrix(instances, Mat4{});
    }
  }
}

void Renderer::Impl::BuildShadowBatches(const RenderScene&) {
  shadowBatches.clear();
  shadowBatchEnds.clear();
  if (shadowViews.empty()) return;
  // Depth needs no material: one draw per mesh per tile.
  std::sort(casters.begin(), casters.end(), [](const Visible& a, const Visible& b) { return a.mesh < b.mesh; });
  for (const ShadowView& sv : shadowViews) {
    Frustum f(sv.viewProj);
    const GpuMesh* last = nullptr;
    for (const Visible& c : casters) {
      if (!f.Sees(c.center, c.radius)) continue;
      // A skinned caster casts its pose, with its own palette.
      if (c.mesh == last && c.jointsAt < 0)
        ++shadowBatches.back().count;
      else
        shadowBatches.push_back({c.mesh, nullptr, int(instances.size() / 16), 1, 0, 0, 0, c.jointsAt, c.jointCount});
      last = c.jointsAt < 0 ? c.mesh : nullptr;
      PushMatrix(instances, c.item->localToWorld);
    }
    AddStaticCasters(f);
    shadowBatchEnds.push_back(int(shadowBatches.size()));
  }
}

void Renderer::Impl::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t bytes = instances.size() * sizeof(float);
  // A fresh store each frame, so the driver need not wait for last frame's draws to finish.
  if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

void Renderer::Impl::BindInstances(const Batch& b) {
  glBindVertexArray(b.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const size_t at = size_t(b.first) * 16 * sizeof(float);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float), (void*)(at + c * 4 * sizeof(float)));
}

uint64_t Renderer::Impl::ShadowViewHash(size_t s, int begin) const {
  const ShadowView& sv = shadowViews[s];
  uint64_t h = 14695981039346656037ull;
  h = HashBytes(h, sv.viewProj.m, sizeof sv.viewProj.m);
  const int end = shadowBatchEnds[s];
  h = HashBytes(h, &end, sizeof end);
  for (int i = begin; i < end; ++i) {
    const Batch& b = shadowBatches[size_t(i)];
    // The mesh as uploaded (a mesh re-uploaded in place changes its source's address or size).
    h = HashBytes(h, &b.mesh->positions, sizeof b.mesh->positions);
    h = HashBytes(h, &b.mesh->vertexCount, sizeof b.mesh->vertexCount);
    h = HashBytes(h, &b.count, sizeof b.count);
    h = HashBytes(h, &b.indexFirst, sizeof b.indexFirst);
    h = HashBytes(h, &b.indexCount, sizeof b.indexCount);
    h = HashBytes(h, instances.data() + size_t(b.first) * 16, size_t(b.count) * 16 * sizeof(float));
    if (b.jointsAt >= 0) h = HashBytes(h, jointRows.data() + b.jointsAt, size_t(b.jointCount) * 12 * sizeof(float));
  }
  return h == 0 ? 1 : h;  // 0 means "nothing known"
}

void Renderer::Impl::DrawShadows() {
  if (shadowViews.empty()) return;
  if (shadowTiles > 0) EnsureShadowAtlas(look.shadowMapSize * 2);
  if (cubeLight >= 0) EnsureShadowCube(look.pointShadowSize);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  // Slope-scaled bias keeps lit surfaces from shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  int now = 0;
  glUseProgram(depth[now]);
  const int tile = look.shadowMapSize;
  int begin = 0;
  for (size_t s = 0; s < shadowViews.size(); ++s) {
    const int face = shadowViews[s].face;
    if (face < 0) {
      int x = int(s % 2) * tile, y = int(s / 2) * tile;
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glViewport(x, y, tile, tile);
      glScissor(x, y, tile, tile);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, cubeFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face),
                             cubeTex, 0);
      glViewport(0, 0, cubeSize, cubeSize);
      glScissor(0, 0, cubeSize, cubeSize);
    }
    // Unchanged since this tile was last drawn: keep it.
    uint64_t& held = shadowHeld[face < 0 ? int(s) : kMaxShadows + face];
    const uint64_t want = ShadowViewHash(s, begin);
    if (held == want) {
      begin = shadowBatchEnds[s];
      continue;
    }
    held = want;
    glClear(GL_DEPTH_BUFFER_BIT);
    for (int variant = 0; variant < (anySkinned ? 2 : 1); ++variant) {
      if (variant != now) glUseProgram(depth[variant]);
      glUniformMatrix4fv(depthU[variant].viewProj, 1, GL_FALSE, shadowViews[s].viewProj.m);
      now = variant;
    }
    for (int i = begin; i < shadowBatchEnds[s]; ++i) {
      const Batch& b = shadowBatches[size_t(i)];
      const int want = b.jointsAt >= 0 ? 1 : 0;
      if (want != now) glUseProgram(depth[now = want]);
      if (want) {
        glUniform1i(depthU[1].jointCount, b.jointCount);
        glUniform4fv(depthU[1].joints, b.jointCount * 3, jointRows.data() + b.jointsAt);
      }
      BindInstances(b);
      Draw(b);
    }
    begin = shadowBatchEnds[s];
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void Renderer::Impl::UseLit(int variant) {
  if (variant == litNow) return;
  litNow = variant;
  materialKnown[0] = materialKnown[1] = false;
  glUseProgram(lit[variant]);
}

void Renderer::Impl::DrawBatch(const Batch& b) {
  UseLit(b.jointsAt >= 0 ? 1 : 0);
  const auto& litU = litUs[litNow];
  if (b.jointsAt >= 0) {
    glUniform1i(litU.jointCount, b.jointCount);
    glUniform4fv(litU.joints, b.jointCount * 3, jointRows.data() + b.jointsAt);
  }
  const Material* mat = b.material;
  UseLights(batchLights.data() + b.lightsAt, b.lightCount);
  // Draws come front to back, so a material's runs are short but still worth not setting twice:
  // each uniform and binding costs the driver a check, a software one a copy of the lot.
  if (!materialKnown[litNow] || materialNow[litNow] != mat) {
    materialKnown[litNow] = true;
    materialNow[litNow] = mat;
    SetMaterial(mat);
  }
  BindInstances(b);
  Draw(b);
}

void Renderer::Impl::Draw(const Batch& b) {
  const GLsizei n = b.indexCount ? GLsizei(b.indexCount) : b.mesh->indexCount;
  const auto* at = reinterpret_cast<const void*>(uintptr_t(b.indexFirst) * sizeof(uint32_t));
  glDrawElementsInstanced(GL_TRIANGLES, n, GL_UNSIGNED_INT, at, b.count);
  ++stats.drawCalls;
  stats.triangles += n / 3 * b.count;
}

void Renderer::Impl::SetMaterial(const Material* mat) {
  const auto& litU = litUs[litNow];
  Color c = Linear(mat ? mat->color : Color{0.6f, 0.6f, 0.6f, 1});
  Color e = Linear(mat ? mat->emissionColor : Color::Black());
  float dissolve = mat ? Clamp01(mat->GetFloat("_DissolveAmount")) : 0;
  Color edge = Linear(mat && mat->HasColor("_EdgeColor") ? mat->GetColor("_EdgeColor") : Color{1, 0.4f, 0.1f, 1});
  float cutoff = mat && mat->HasFloat("_Cutoff") ? mat->GetFloat("_Cutoff") : 0;
  glUniform4f(litU.color, c.r, c.g, c.b, c.a);
  // Emission carries past white, so lamps and glowing eyes bloom.
  float glow = look.emissionBoost;
  glUniform3f(litU.emission, e.r * glow, e.g * glow, e.b * glow);
  glUniform1f(litU.dissolve, dissolve);
  glUniform3f(litU.edge, edge.r, edge.g, edge.b);
  glUniform1f(litU.cutoff, cutoff);
  Vec2 tiling = mat ? mat->tiling : Vec2{1, 1}, offset = mat ? mat->offset : Vec2{};
  glUniform4f(litU.uvTransform, tiling.x, tiling.y, offset.x, offset.y);
  glUniform2f(litU.roughMetal, mat ? mat->roughness : 0.6f, mat ? mat->metalness : 0.0f);
  bool normalMap = mat && !mat->normalMap.empty();
  glUniform1i(litU.hasNormalMap, normalMap ? 1 : 0);
  glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
  glBindTexture(GL_TEXTURE_2D,
                mat && !mat->texture.empty() ? textures.MaterialMap(mat->texture, true) : textures.White());
  glActiveTexture(GL_TEXTURE0 + kNormalUnit);
  glBindTexture(GL_TEXTURE_2D, normalMap ? textures.MaterialMap(mat->normalMap, false) : textures.White());
  bool roughMap = mat && !mat->roughnessMap.empty();
  glUniform1i(litU.hasRoughMap, roughMap ? 1 : 0);
  glActiveTexture(GL_TEXTURE0 + kRoughUnit);
  glBindTexture(GL_TEXTURE_2D, roughMap ? textures.MaterialMap(mat->roughnessMap, false) : textures.White());
}

void Renderer::Impl::SetViewUniforms(int variant) {
  const auto& litU = litUs[variant];
  glUniformMatrix4fv(litU.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(litU.eye, eye.x, eye.y, eye.z);
  Color ambient = Linear(Color{look.ambient[0], look.ambient[1], look.ambient[2], 1});
  glUniform3f(litU.ambient, ambient.r, ambient.g, ambient.b);
  glUniform3f(litU.fogColor, fogColor.r, fogColor.g, fogColor.b);
  glUniform1f(litU.fogDensity, fogDensity);
  // The flashlight's beam lights the fog it passes through.
  if (flashlight >= 0 && fogDensity > 0) {
    const PackedLight& f = lights[size_t(flashlight)];
    float k = look.fogScatter;
    glUniform3f(litU.fogScatter, f.color[0] * k, f.color[1] * k, f.color[2] * k);
    glUniform3f(litU.flashDir, f.direction.x, f.direction.y, f.direction.z);
  } else {
    glUniform3f(litU.fogScatter, 0, 0, 0);
    glUniform3f(litU.flashDir, 0, 0, 1);
  }
  if (flashlight >= 0) {
    const PackedLight& f = lights[size_t(flashlight)];
    // The cookie spans the cone exactly: its rim is the beam's edge.
    Vec3 up = std::fabs(f.direction.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up();
    Mat4 cone = Mat4::Perspective(f.angle, 1, 0.05f, std::max(f.range, 0.1f)) *
                Mat4::LookAt(f.position, f.position + f.direction, up);
    Mat4 cookie = TileMatrix(0, 0, 1) * cone;
    glUniformMatrix4fv(litU.cookieMat, 1, GL_FALSE, cookie.m);
  }
  float shadowMats[kMaxShadows * 16] = {}, rects[kMaxShadows * 4] = {};
  const float texel = shadowSize > 0 ? 1.0f / float(shadowSize) : 0;
  for (size_t s = 0; s < size_t(shadowTiles); ++s) {
    int tx = int(s % 2), ty = int(s / 2);
    Mat4 m = TileMatrix(tx, ty, 2) * shadowViews[s].viewProj;
    std::memcpy(&shadowMats[s * 16], m.m, sizeof m.m);
    // Inset by a texel and a half, so filtering never reads the neighbouring tile.
    float in = texel * 1.5f;
    rects[s * 4] = float(tx) * 0.5f + in;
    rects[s * 4 + 1] = float(ty) * 0.5f + in;
    rects[s * 4 + 2] = float(tx) * 0.5f + 0.5f - in;
    rects[s * 4 + 3] = float(ty) * 0.5f + 0.5f - in;
  }
  glUniformMatrix4fv(litU.shadowMat, kMaxShadows, GL_FALSE, shadowMats);
  glUniform4fv(litU.shadowRect, kMaxShadows, rects);
  glUniform2f(litU.shadowTexel, texel, texel);
  glUniform1i(litU.shadowCount, shadowTiles);
  // The point shadow: the light's position, whether it casts, and the depth a face stores for a
  // point `ma` metres along its major axis (a - b / ma), from the faces' projection.
  if (cubeLight >= 0) {
    const PackedLight& l = lights[size_t(cubeLight)];
    const float n = kCubeNear, f = std::max(l.range, 0.1f);
    glUniform4f(litU.cubeShadow, l.position.x, l.position.y, l.position.z, 1);
    glUniform4f(litU.cubeDepth, 0.5f * (f + n) / (f - n) + 0.5f, f * n / (f - n), 1.5f / float(std::max(cubeSize, 1)),
                0);
  } else {
    glUniform4f(litU.cubeShadow, 0, 0, 0, 0);
  }
  glUniform1i(litU.cookieOn, flashlight >= 0 ? 1 : 0);
}

void Renderer::Impl::DrawCamera(const RenderScene& scene, const RenderScene::CameraItem& cam, bool first, int w,
                                int h) {
  const Camera& c = *cam.camera;
  float aspect = float(w) / float(std::max(h, 1));
  const Mat4 projection = c.ProjectionMatrix(aspect);
  viewProj = projection * c.WorldToCameraMatrix();
  pixelsAtOneMetre = projection.m[5] * float(h) * 0.5f;
  eye = {cam.localToWorld.m[12], cam.localToWorld.m[13], cam.localToWorld.m[14]};
  camRight = Column(cam.localToWorld, 0).Normalized();
  camUp = Column(cam.localToWorld, 1).Normalized();
  camForward = Column(cam.localToWorld, 2).Normalized();
  // Fog: the camera's profile's, else its clear colour at the look's density.
  const PostProcessProfile* profile =
      cam.postProcess && cam.postProcess->isActiveAndEnabled() ? cam.postProcess->activeProfile() : nullptr;
  fogColor = Linear(c.clearColor);
  fogDensity = look.fogDensity;
  if (profile && profile->fog) {
    fogColor = profile->fog->enabled ? Linear(profile->fog->color) : Color::Black();
    fogDensity = profile->fog->enabled ? profile->fog->density : 0;
  }
  Frustum view(viewProj);

  GatherLights(scene, cam, view);
  BuildBatches(scene, view);
  UploadInstances();
  DrawShadows();

  glBindFramebuffer(GL_FRAMEBUFFER, post.sceneFramebuffer());
  glViewport(0, 0, w, h);
  if (first) {
    Color clear = Linear(c.clearColor);
    glClearColor(clear.r, clear.g, clear.b, 1);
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

  // Both mesh programs take the view's state; the skinned one only when something bends.
  for (int variant = anySkinned ? 1 : 0; variant >= 0; --variant) {
    glUseProgram(lit[variant]);
    litNow = variant;
    SetViewUniforms(variant);
  }
  // The shadow samplers need depth textures even unused.
  if (!shadowTex) EnsureShadowAtlas(1);
  if (!cubeTex) EnsureShadowCube(1);
  glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
  glBindTexture(GL_TEXTURE_2D, textures.Noise());
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glActiveTexture(GL_TEXTURE0 + kCubeShadowUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTex);
  glActiveTexture(GL_TEXTURE0 + kCookieUnit);
  glBindTexture(GL_TEXTURE_2D, textures.Cookie());

  glBindFramebuffer(GL_FRAMEBUFFER, post.sceneFramebuffer());
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  materialKnown[0] = materialKnown[1] = false;
  for (const Batch& b : opaque) DrawBatch(b);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Batch& b : transparent) DrawBatch(b);
  glBindVertexArray(0);

  glActiveTexture(GL_TEXTURE0);
  glUseProgram(flat);
  glUniformMatrix4fv(flatU.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(flatU.eye, eye.x, eye.y, eye.z);
  glUniform3f(flatU.fogColor, fogColor.r, fogColor.g, fogColor.b);
  glUniform1f(flatU.fogDensity, fogDensity);
  glUniform1i(flatU.tex, 0);
  DrawSprites(scene);
  DrawTextMeshes(scene);
  DrawParticles(scene);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

PostSettings Renderer::Impl::Settings(const PostProcessVolume* volume) const {
  PostSettings s;
  s.exposure = look.exposure;
  s.bloomIntensity = high() ? look.bloomIntensity : 0;
  s.bloomThreshold = look.bloomThreshold;
  s.grain = high() ? look.grain : 0;
  if (volume && volume->isActiveAndEnabled()) {
    if (const PostProcessProfile* p = volume->activeProfile()) {
      float weight = Clamp01(volume->weight);
      s.aberration = p->chromaticAberrationAmount() * weight;
      s.vignette = p->vignetteAmount() * weight;
      if (p->vignette) {
        s.vignetteColor = p->vignette->color;
        s.smoothness = Clamp01(p->vignette->smoothness);
      }
      if (p->toneMapping) {
        s.toneMap = p->toneMapping->enabled;
        s.exposure = p->toneMapping->enabled ? p->toneMapping->exposure : 1;
      }
      if (p->bloom && high()) {
        s.bloomIntensity = p->bloom->enabled ? p->bloom->intensity : 0;
        s.bloomThreshold = p->bloom->threshold;
      }
      if (p->grain && high()) s.grain = p->grain->enabled ? p->grain->intensity : 0;
    }
  }
  return s;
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

void Renderer::Impl::Evict() {
  // Meshes not drawn for a while (their scene has gone) give their buffers back.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsed > 600) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      if (it->second.skinVbo) glDeleteBuffers(1, &it->second.skinVbo);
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
void Renderer::SetQuality(RenderQuality quality) { impl_->quality = quality; }
RenderQuality Renderer::quality() const { return impl_->quality; }

RenderStats Renderer::Render(const World& world, int width, int height) {
  Impl& d = *impl_;
  d.stats = RenderStats{};
  ++d.frame;
  if (width <= 0 || height <= 0) return d.stats;
  RenderScene scene(world);
  bool msaa = d.high() && (!d.softwareGl || d.look.costlyOnSoftware);
  d.post.Begin(width, height, msaa ? d.look.msaaSamples : 0);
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
  d.stats.drawCalls += d.post.Finish(d.Settings(volume), unsigned(d.frame));
  d.stats.drawCalls += d.ui.Draw(world, width, height, d.textures, d.font);
  if (d.frame % 300 == 0) d.Evict();
  return d.stats;
}

}  // namespace vesper::app
