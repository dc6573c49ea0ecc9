// The renderer's GLSL, written once for desktop GL 3.3 and OpenGL ES 3.0: BuildProgram puts the
// context's version and precision lines in front (see GlResources.h), so no source here carries
// a #version line of its own.
//
// Vertex inputs every mesh program shares: 0 position, 1 normal, 2 texture coordinates, and the
// instance's model matrix in 4..7 (one column each, advancing per instance). The skinned
// variants are the same sources built with `#define SKINNED 1` and `#define MAX_JOINTS n`: they
// read joint slots at location 8 and weights at 9, and Pose() bends the vertex and its normal by
// the joint palette (uniform vec4 uJoints[MAX_JOINTS * 3], three rows a joint, and uJointCount)
// before the model matrix places it; without SKINNED, Pose() leaves the bind pose.
#pragma once

namespace vesper::app::shaders {

constexpr int kMaxLights = 24;    ///< per draw; the fragment loop's bound
constexpr int kMaxShadows = 4;    ///< shadow-casting lights per view (atlas tiles)
constexpr int kPoseLocation = 8;  ///< first vertex input a skinned variant may use

/// Lit meshes: albedo, normal and roughness/metalness maps, the lights of the draw with spot
/// shadows from the atlas and the flashlight's cookie, dissolve cut-outs, tinted fog. Writes
/// linear HDR colour.
extern const char* const kLitVs;
extern const char* const kLitFs;
/// Depth only, from a light: the shadow atlas tiles.
extern const char* const kDepthVs;
extern const char* const kDepthFs;
/// Sprites, text meshes and particles: world-space vertices, unlit, fogged.
extern const char* const kFlatVs;
extern const char* const kFlatFs;
/// Full-screen passes: one triangle from gl_VertexID, texture coordinates in vUv.
extern const char* const kScreenVs;
/// Bright parts of the picture at half size (bloom's first step).
extern const char* const kBloomPrefilterFs;
/// Halves the image (4 bilinear taps).
extern const char* const kBloomDownFs;
/// Doubles it back, added onto the level above (tent filter).
extern const char* const kBloomUpFs;
/// Exposure, tone mapping, bloom, chromatic aberration, vignette, film grain, sRGB and dither.
extern const char* const kCompositeFs;

}  // namespace vesper::app::shaders
