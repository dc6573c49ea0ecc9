/*
 * Holds the GLSL text that Renderer.cpp and the post chain build into programs. The depth pair
 * fills the shadow maps first, the lit pair then compares against them while shading meshes, and
 * the flat pair adds sprites, text and particles to the same linear picture. The screen passes
 * share one vertex shader and take that picture through bloom to the final composite. Pose() is
 * pasted into both mesh vertex shaders, so a bent body and its shadow keep the same shape.
 * Uniforms are looked up by name and GL silently ignores a name it cannot find, so rename them on
 * both sides; MAX_LIGHTS and MAX_SHADOWS must equal kMaxLights and kMaxShadows.
 */
#include "app/window/RenderShaders.h"

namespace vesper::app::shaders {

// Literals stay floats (1.0, not 1) where floats are meant: GLSL ES converts no int to float.

// Pose() for the mesh programs: the bind pose as it is, or, built with SKINNED, the vertex
// blended between the matrices of up to four joints by its weights. Each joint's matrix is
// affine, so it travels as three rows (uJoints[3j .. 3j+2]); a joint past uJointCount holds its
// vertices in the bind pose, as SkinnedPosition does on the CPU.
#define VESPER_POSE_GLSL                                                                \
  "#ifdef SKINNED\n"                                                                    \
  "layout(location = 8) in vec4 aJoints;\n"                                             \
  "layout(location = 9) in vec4 aWeights;\n"                                            \
  "uniform vec4 uJoints[MAX_JOINTS * 3];\n"                                             \
  "uniform int uJointCount;\n"                                                          \
  "void AddJoint(float slot, float w, inout vec4 r0, inout vec4 r1, inout vec4 r2) {\n" \
  "  int j = int(slot + 0.5);\n"                                                        \
  "  if (w <= 0.0) return;\n"                                                           \
  "  if (j >= uJointCount) {\n"                                                         \
  "    r0 += vec4(w, 0.0, 0.0, 0.0);\n"                                                 \
  "    r1 += vec4(0.0, w, 0.0, 0.0);\n"                                                 \
  "    r2 += vec4(0.0, 0.0, w, 0.0);\n"                                                 \
  "    return;\n"                                                                       \
  "  }\n"                                                                               \
  "  r0 += uJoints[j * 3] * w;\n"                                                       \
  "  r1 += uJoints[j * 3 + 1] * w;\n"                                                   \
  "  r2 += uJoints[j * 3 + 2] * w;\n"                                                   \
  "}\n"                                                                                 \
  "void Pose(inout vec3 p, inout vec3 n) {\n"                                           \
  "  float total = aWeights.x + aWeights.y + aWeights.z + aWeights.w;\n"                \
  "  if (total <= 0.0) return;\n"                                                       \
  "  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);\n"                            \
  "  AddJoint(aJoints.x, aWeights.x, r0, r1, r2);\n"                                    \
  "  AddJoint(aJoints.y, aWeights.y, r0, r1, r2);\n"                                    \
  "  AddJoint(aJoints.z, aWeights.z, r0, r1, r2);\n"                                    \
  "  AddJoint(aJoints.w, aWeights.w, r0, r1, r2);\n"                                    \
  "  r0 /= total;\n"                                                                    \
  "  r1 /= total;\n"                                                                    \
  "  r2 /= total;\n"                                                                    \
  "  vec4 q = vec4(p, 1.0);\n"                                                          \
  "  p = vec3(dot(r0, q), dot(r1, q), dot(r2, q));\n"                                   \
  "  n = vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n));\n"                       \
  "}\n"                                                                                 \
  "#else\n"                                                                             \
  "void Pose(inout vec3 p, inout vec3 n) {}\n"                                          \
  "#endif\n"

// Pose() runs before the model matrix because the joints bend the mesh in its own space. It
// divides by the sum of the weights, so they need not add up to one, and a vertex with no weight
// keeps its bind pose. The normal leaves here at any length and the fragment shader normalises it:
// under a scale of (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0), still square to the stretched
// surface. The 5 in Renderer.cpp's static_assert counts uViewProj's four vectors and uUvTransform,
// so another vertex uniform has to be counted there too.
const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // xy tiling, zw offset
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
)" VESPER_POSE_GLSL R"(
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 p = aPos;
  vec3 n = aNormal;
  Pose(p, n);
  vec4 w = model * vec4(p, 1.0);
  vWorld = w.xyz;
  // The inverse transpose keeps normals square to surfaces under non-uniform scale.
  vNormal = transpose(inverse(mat3(model))) * n;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  gl_Position = uViewProj * w;
}
)";

// A point or spot light fades to exactly zero at its range, so LightsFor can drop lights out of
// reach without a visible edge: at half range window is 0.75 and att is 0.5625 / 3, about 0.19.
// Roughness 0.5 gives shininess 30 and specNorm 4.75; the smoothest surfaces stop at the 2048 cap.
// The roughness map's green scales roughness, its blue metalness. Shadow lookups start 0.02 off
// the surface along the unmapped normal, to keep it clear of its own stored depth. CubeShadowAt's
// reference runs from 0 at kCubeNear to 1 at the light's range, so it must follow
// CubeFaceViewProj.
const char* const kLitFs = R"(
#define MAX_LIGHTS 24
#define MAX_SHADOWS 4
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;  // linear
uniform sampler2D uAlbedo;
uniform sampler2D uNormalMap;
uniform sampler2D uRoughMap;
uniform sampler2D uNoise;
uniform highp sampler2DShadow uShadowAtlas;
uniform highp samplerCubeShadow uShadowCube;
uniform sampler2D uCookie;
uniform int uHasNormalMap;
uniform int uHasRoughMap;
uniform int uCookieOn;      // the flashlight shines this frame
uniform int uShadowCount;   // tiles in use
uniform vec2 uRoughMetal;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uFogScatter;  // the flashlight's colour seen through the fog
uniform vec3 uFlashDir;
uniform float uDissolve;
uniform vec3 uEdgeColor;
uniform float uCutoff;
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position, w type: 0 point, 1 spot, 2 directional
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz forward, w range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb linear colour times intensity, w cosine of the cone's edge
uniform vec4 uLightExtra[MAX_LIGHTS];  // x cosine of full strength, y shadow tile (-1 none, MAX_SHADOWS the cube), z 1: the cookie shapes it
uniform mat4 uShadowMat[MAX_SHADOWS];  // world to atlas coordinates and depth
uniform vec4 uShadowRect[MAX_SHADOWS]; // the tile's texel-inset bounds in the atlas
uniform vec2 uShadowTexel;
uniform vec4 uCubeShadow;  // the point shadow's light: xyz position, w 1 when it casts
uniform vec4 uCubeDepth;   // x - y / ma is a face's stored depth ma metres out; z the tap spread per metre
uniform mat4 uCookieMat;
out vec4 fragColor;

float ShadowAt(int s, vec3 world) {
  vec4 p = uShadowMat[s] * vec4(world, 1.0);
  if (p.w <= 0.0) return 1.0;
  vec3 q = p.xyz / p.w;
  vec4 r = uShadowRect[s];
  // Four bilinear compare taps a texel and a half apart: a soft 4 x 4 filter.
  vec2 o = uShadowTexel * 0.75;
  float sum = texture(uShadowAtlas, vec3(clamp(q.xy + vec2(-o.x, -o.y), r.xy, r.zw), q.z));
  sum += texture(uShadowAtlas, vec3(clamp(q.xy + vec2(o.x, -o.y), r.xy, r.zw), q.z));
  sum += texture(uShadowAtlas, vec3(clamp(q.xy + vec2(-o.x, o.y), r.xy, r.zw), q.z));
  sum += texture(uShadowAtlas, vec3(clamp(q.xy + vec2(o.x, o.y), r.xy, r.zw), q.z));
  return sum * 0.25;
}

// The point shadow, from the light's depth cube. Each face holds perspective depth along its
// major axis, so the reference is that axis's distance through the same projection.
float CubeShadowAt(vec3 world) {
  vec3 d = world - uCubeShadow.xyz;
  vec3 a = abs(d);
  float ma = max(a.x, max(a.y, a.z));
  float ref = uCubeDepth.x - uCubeDepth.y / max(ma, 1e-4);
  // Four bilinear compare taps three quarters of a texel off the ray, square to the major axis.
  vec3 u = a.x >= ma ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 v = a.z >= ma ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
  if (a.y >= ma) v = vec3(0.0, 0.0, 1.0);
  vec3 ou = u * (ma * uCubeDepth.z), ov = v * (ma * uCubeDepth.z);
  float sum = texture(uShadowCube, vec4(d - ou - ov, ref));
  sum += texture(uShadowCube, vec4(d + ou - ov, ref));
  sum += texture(uShadowCube, vec4(d - ou + ov, ref));
  sum += texture(uShadowCube, vec4(d + ou + ov, ref));
  return sum * 0.25;
}

vec3 MappedNormal(vec3 N, vec3 p, vec2 uv) {
  // A tangent frame from screen-space derivatives: meshes need no tangents of their own.
  vec3 dp1 = dFdx(p);
  vec3 dp2 = dFdy(p);
  vec2 duv1 = dFdx(uv);
  vec2 duv2 = dFdy(uv);
  vec3 dp2perp = cross(dp2, N);
  vec3 dp1perp = cross(N, dp1);
  vec3 T = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 B = dp2perp * duv1.y + dp1perp * duv2.y;
  float len = max(dot(T, T), dot(B, B));
  if (len < 1e-20) return N;
  float k = inversesqrt(len);
  vec3 m = texture(uNormalMap, uv).xyz * 2.0 - 1.0;
  return normalize(mat3(T * k, B * k, N) * m);
}

void main() {
  vec4 base = uColor * texture(uAlbedo, vUv);
  if (base.a < uCutoff) discard;
  vec3 Ng = normalize(vNormal);
  if (!gl_FrontFacing) Ng = -Ng;
  vec3 edge = vec3(0.0);
  if (uDissolve > 0.0) {
    // Noise laid on the surface from three sides, so it needs no texture coordinates.
    vec3 bw = abs(Ng);
    bw /= (bw.x + bw.y + bw.z);
    vec3 sp = vWorld * 0.7;
    float n = texture(uNoise, sp.yz).r * bw.x + texture(uNoise, sp.xz).r * bw.y + texture(uNoise, sp.xy).r * bw.z;
    if (n <= uDissolve) discard;
    edge = uEdgeColor * (1.0 - smoothstep(0.0, 0.07, n - uDissolve)) * 4.0;
  }
  // Textures are read before the light loop, never inside it: a software rasteriser runs a
  // loop's samples for every lane, and the loop bound varies.
  vec3 N = Ng;
  if (uHasNormalMap != 0) N = MappedNormal(Ng, vWorld, vUv);
  vec2 rmScale = uRoughMetal;
  if (uHasRoughMap != 0) rmScale *= texture(uRoughMap, vUv).gb;
  float cookie = 0.0;
  if (uCookieOn != 0) {
    vec4 c = uCookieMat * vec4(vWorld, 1.0);
    cookie = c.w > 0.0 ? texture(uCookie, c.xy / c.w).r : 0.0;
  }
  vec3 shadowPos = vWorld + Ng * 0.02;
  vec4 shade = vec4(1.0);
  if (uShadowCount > 0) shade.x = ShadowAt(0, shadowPos);
  if (uShadowCount > 1) shade.y = ShadowAt(1, shadowPos);
  if (uShadowCount > 2) shade.z = ShadowAt(2, shadowPos);
  if (uShadowCount > 3) shade.w = ShadowAt(3, shadowPos);
  float cubeShade = uCubeShadow.w > 0.5 ? CubeShadowAt(shadowPos) : 1.0;
  float rough = clamp(rmScale.x, 0.05, 1.0);
  float metal = clamp(rmScale.y, 0.0, 1.0);
  vec3 F0 = mix(vec3(0.04), base.rgb, metal);
  vec3 diffuseColor = base.rgb * (1.0 - metal);
  float a = rough * rough;
  float shininess = min(2.0 / (a * a) - 2.0, 2048.0);
  float specNorm = (shininess + 8.0) / 8.0;
  vec3 V = normalize(uEye - vWorld);
  vec3 color = uAmbient * (diffuseColor + F0 * 0.5);
  for (int i = 0; i < uLightCount; ++i) {
    int type = int(uLightPos[i].w + 0.5);
    vec3 L;
    float att = 1.0;
    if (type == 2) {
      L = -uLightDir[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - vWorld;
      float dist = length(d);
      float r = max(uLightDir[i].w, 1e-3);
      // Out of reach: whole blocks of pixels skip the rest.
      if (dist >= r) continue;
      L = d / max(dist, 1e-4);
      float q = dist / r;
      float window = 1.0 - q * q;
      att = window * window / (1.0 + 8.0 * q * q);
      if (type == 1)
        att *= uLightExtra[i].z > 0.5 ? cookie : smoothstep(uLightColor[i].w, uLightExtra[i].x, dot(-L, uLightDir[i].xyz));
    }
    float slot = uLightExtra[i].y;
    att *= slot < -0.5 ? 1.0 : slot < 0.5 ? shade.x : slot < 1.5 ? shade.y : slot < 2.5 ? shade.z : slot < 3.5 ? shade.w : cubeShade;
    float NdotL = max(dot(N, L), 0.0);
    vec3 H = normalize(L + V);
    float HdotV = 1.0 - max(dot(H, V), 0.0);
    float HdotV2 = HdotV * HdotV;
    vec3 F = F0 + (1.0 - F0) * (HdotV2 * HdotV2 * HdotV);
    float highlight = pow(max(dot(N, H), 0.0), shininess) * specNorm;
    color += uLightColor[i].rgb * (att * NdotL) * (diffuseColor + F * highlight);
  }
  color += uEmission + edge;
  float dist = length(uEye - vWorld);
  float f = exp(-uFogDensity * dist);
  vec3 fog = uFogColor + uFogScatter * pow(max(dot(-V, uFlashDir), 0.0), 16.0);
  fragColor = vec4(mix(fog, color, f), base.a);
}
)";

// uViewProj is the shadow view's matrix here, not the camera's. SetViewUniforms builds uShadowMat
// from the same matrix, so the depth stored and the depth looked up agree. The input locations
// match the lit program's, which lets one vertex array per mesh and one instance buffer serve
// both. The normal is read only because Pose() takes one; its result is dropped.
const char* const kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
)" VESPER_POSE_GLSL R"(
void main() {
  vec3 p = aPos;
  vec3 n = aNormal;
  Pose(p, n);
  gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(p, 1.0));
}
)";

// The body is empty because the rasteriser writes depth by itself and the shadow framebuffers have
// no colour buffer, yet OpenGL ES still needs a fragment stage to link the program. Nothing is
// discarded, so a mesh casts its whole shape whatever its cutoff or dissolve: one dissolved by
// half throws a full shadow, until BuildBatches leaves it out of the casters at 0.999.
const char* const kDepthFs = R"(
void main() {}
)";

// Positions arrive in world space, since the CPU has already placed each sprite, glyph and
// particle corner, so there is no model matrix and vWorld is simply the input, kept for the fog
// distance. Locations 1 and 2 mean texture coordinates and colour here, unlike in the mesh
// programs; they follow FlatVertex and the attribute setup in Init, and the three must change
// together.
const char* const kFlatVs = R"(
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

// DrawSprites passes mode 0, DrawTextMeshes 1 and DrawParticles 2. A particle needs no image: at
// vUv (0.75, 0.5) r is 0.5 and alpha is scaled by 0.75, and it reaches zero at the quad's edge,
// leaving the corners empty. Colour turns linear before the fog mix because uFogColor is linear
// already; alpha is coverage and stays as it is. The discard spares blending pixels that would not
// show, while an alpha of one 8-bit step, about 0.0039, still passes.
const char* const kFlatFs = R"(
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
  // Sprite images and colours are sRGB; the picture is linear until the last pass.
  vec3 lin = pow(c.rgb, vec3(2.2));
  float f = exp(-uFogDensity * length(uEye - vWorld));
  fragColor = vec4(mix(uFogColor, lin, f), c.a);
}
)";

// Vertices 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), which land at (-1, -1), (3, -1) and (-1,
// 3) in clip space. That one triangle covers the whole screen, and vUv runs from 0 to 1 across the
// part left after clipping. It reads no vertex inputs, so it must be drawn as three vertices
// starting at 0, with some vertex array bound on a core profile.
const char* const kScreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kBloomPrefilterFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;  // of the source
uniform float uThreshold;
out vec4 fragColor;
void main() {
  vec3 c = texture(uSource, vUv + uTexel * vec2(-0.5, -0.5)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(0.5, -0.5)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(-0.5, 0.5)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(0.5, 0.5)).rgb;
  c *= 0.25;
  // A soft knee: brightness just past the threshold glows a little, well past it fully.
  float b = max(c.r, max(c.g, c.b));
  float knee = uThreshold * 0.5;
  float s = clamp(b - uThreshold + knee, 0.0, 2.0 * knee);
  s = s * s / (4.0 * knee + 1e-4);
  float w = max(s, b - uThreshold) / max(b, 1e-4);
  fragColor = vec4(c * w, 1.0);
}
)";

// When the size halves evenly, each output pixel's centre sits on a corner shared by four source
// texels. A tap one texel away diagonally lands on another such corner, where linear filtering
// averages four texels, so four reads cover a 4 x 4 block. With nearest filtering that average
// would be lost. The equal quarter weights keep overall brightness unchanged.
const char* const kBloomDownFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  vec3 c = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
  fragColor = vec4(c * 0.25, 1.0);
}
)";

// The weights are 4 for the centre, 2 for each side and 1 for each corner, 16 in all, so dividing
// by 16 leaves an even area as bright as it was. The shader outputs only the widened blur of its
// one source; adding it to the level above is left to the blend state of the draw.
const char* const kBloomUpFs = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
  vec3 c = texture(uSource, vUv).rgb * 4.0;
  c += texture(uSource, vUv + uTexel * vec2(-1.0, 0.0)).rgb * 2.0;
  c += texture(uSource, vUv + uTexel * vec2(1.0, 0.0)).rgb * 2.0;
  c += texture(uSource, vUv + uTexel * vec2(0.0, -1.0)).rgb * 2.0;
  c += texture(uSource, vUv + uTexel * vec2(0.0, 1.0)).rgb * 2.0;
  c += texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
  c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
  fragColor = vec4(c / 16.0, 1.0);
}
)";

// The order matters. Exposure scales scene and bloom alike, and tone mapping needs linear light:
// 0.6 stays 0.6, while 1.0 becomes about 0.85. The vignette comes after ToSrgb because its colour
// is passed in as authored, not linearised. With vignette 0.5 and smoothness 0.4 it starts at
// radius 0.45 and reaches its full 0.8 blend at 0.86. Dither goes last, just before the
// framebuffer rounds to 8 bits. At full aberration red and blue part by 0.0125 of the picture each
// way at the edges, while green stays put.
const char* const kCompositeFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;  // 0: no bloom texture is read
uniform float uExposure;
uniform int uToneMap;
uniform float uAberration;
uniform float uVignette;
uniform vec3 uVignetteColor;
uniform float uSmoothness;
uniform float uGrain;
uniform float uFrame;
out vec4 fragColor;

float Hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

// Linear up to 0.6, then a soft shoulder toward white: dark rooms keep their shades, lamps and
// glows roll off instead of clipping.
vec3 ToneMap(vec3 x) {
  const float k = 0.6;
  vec3 over = max(x - k, 0.0);
  vec3 shoulder = k + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
  return mix(x, shoulder, step(k, x));
}

vec3 ToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

void main() {
  vec2 d = vUv - 0.5;
  vec2 off = d * uAberration * 0.025;
  vec3 c = vec3(texture(uScene, vUv - off).r, texture(uScene, vUv).g, texture(uScene, vUv + off).b);
  if (uBloomIntensity > 0.0) c += texture(uBloom, vUv).rgb * uBloomIntensity;
  c *= uExposure;
  if (uToneMap != 0) c = ToneMap(c);
  if (uGrain > 0.0) {
    // Film grain shows most in the mid-tones, as on film.
    float g = Hash(gl_FragCoord.xy + vec2(uFrame * 17.0, uFrame * 31.0)) - 0.5;
    float lum = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c += g * uGrain * 0.35 * sqrt(clamp(lum, 0.0, 1.0)) * (1.0 - clamp(lum, 0.0, 1.0) * 0.5);
  }
  c = ToSrgb(c);
  if (uVignette > 0.0) {
    float r = length(d) * 1.41421;  // 0 in the middle, 1 in the corners
    float inner = (1.0 - uVignette) * 0.9;
    float soft = 0.05 + uSmoothness * 0.9;
    float m = smoothstep(inner, inner + soft, r) * min(1.0, uVignette * 1.6);
    c = mix(c, uVignetteColor, m);
  }
  // Half a step of noise on each 8-bit level breaks dark gradients' bands.
  c += (Hash(gl_FragCoord.xy * 1.37 + 11.0) - 0.5) / 255.0;
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace vesper::app::shaders
