// Any bytes as a Wavefront .obj file, read by the render mesh loader and the collision mesh
// loader; every index of an accepted mesh must name a vertex.
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  const std::string text = fuzz::Text(data, size);
  MeshData mesh;
  std::string error;
  bool ok = ParseObj(text, mesh, error);
  fuzz::RequireMessage(ok, error, "render mesh");
  if (ok) {
    if (mesh.normals.size() != mesh.positions.size() || mesh.uvs.size() != mesh.positions.size()) __builtin_trap();
    for (uint32_t i : mesh.indices)
      if (i >= mesh.positions.size()) __builtin_trap();
  }
  CollisionMesh collision;
  error.clear();
  fuzz::RequireMessage(CollisionMesh::ParseObj(text, collision, error), error, "collision mesh");
  return 0;
}
