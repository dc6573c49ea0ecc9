// Any bytes as a .gltf or .glb model (external buffers resolve beside the shipped test models).
// An accepted model must hold together: every index names a vertex, every per-vertex list has
// one entry per position, every joint slot that carries weight is one of its skin's joints, and
// every node link stays inside the node list.
#include "platform/model/GltfImporter.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  std::string error;
  auto m = ImportGltf("models/Fuzz.gltf", fuzz::Text(data, size), VESPER_SOURCE_DIR "/content/models", error);
  fuzz::RequireMessage(m != nullptr, error, "glTF model");
  if (!m) return 0;
  const size_t nodes = m->nodes.size();
  for (const ModelNode& n : m->nodes) {
    if (n.parent >= int(nodes) || (n.mesh >= 0 && size_t(n.mesh) >= m->meshes.size())) __builtin_trap();
    for (int c : n.children)
      if (c < 0 || size_t(c) >= nodes) __builtin_trap();
  }
  for (const ModelMesh& mesh : m->meshes)
    for (const ModelPrimitive& p : mesh.primitives) {
      const MeshData& d = *p.mesh;
      size_t n = d.positions.size();
      if (d.normals.size() != n || d.uvs.size() != n || (!d.tangents.empty() && d.tangents.size() != n) ||
          d.joints.size() != d.weights.size() || (!d.joints.empty() && d.joints.size() != n))
        __builtin_trap();
      for (uint32_t i : d.indices)
        if (i >= n) __builtin_trap();
    }
  for (const ModelNode& n : m->nodes) {
    if (n.mesh < 0 || n.skin < 0) continue;
    size_t joints = m->skins.at(size_t(n.skin)).data->inverseBindMatrices.size();
    for (const ModelPrimitive& p : m->meshes[size_t(n.mesh)].primitives)
      for (size_t v = 0; v < p.mesh->joints.size(); ++v)
        for (int k = 0; k < 4; ++k)
          if (p.mesh->weights[v][size_t(k)] > 0 && p.mesh->joints[v][size_t(k)] >= joints) __builtin_trap();
  }
  return 0;
}
