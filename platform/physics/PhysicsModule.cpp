// Registers the physics module: colliders, the rigid body, their enums and the collision-mesh
// loader (Wavefront OBJ files under content/).
#include "platform/physics/PhysicsModule.h"

#include <fstream>
#include <sstream>

#include "platform/core/Asset.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace vesper {

// Fills the shared registry with the physics enums and component types, then installs the loader
// that turns a collision mesh path into a CollisionMesh. The loader reads the whole file into
// memory and hands the text to ParseObj. If opening or parsing fails it returns null with the
// reason in error, so a caller gets either a fully parsed mesh or none.
void RegisterPhysicsModule() {
  Registry& r = Registry::Instance();
  // The numbers must match the direction tests in UpdateShape, where 0 builds an X capsule, 2 a Z
  // capsule and anything else a Y capsule.
  r.RegisterEnum<CapsuleDirection>("CapsuleDirection", {{"X", 0}, {"Y", 1}, {"Z", 2}});
  r.RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                       {{"None", 0},
                                        {"FreezePositionX", int(RigidbodyConstraints::FreezePositionX)},
                                        {"FreezePositionY", int(RigidbodyConstraints::FreezePositionY)},
                                        {"FreezePositionZ", int(RigidbodyConstraints::FreezePositionZ)},
                                        {"FreezeRotationX", int(RigidbodyConstraints::FreezeRotationX)},
                                        {"FreezeRotationY", int(RigidbodyConstraints::FreezeRotationY)},
                                        {"FreezeRotationZ", int(RigidbodyConstraints::FreezeRotationZ)},
                                        {"FreezePosition", int(RigidbodyConstraints::FreezePosition)},
                                        {"FreezeRotation", int(RigidbodyConstraints::FreezeRotation)},
                                        {"FreezeAll", int(RigidbodyConstraints::FreezeAll)}});

  RegisterTypes<Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, RigidBody>();

  AssetCache::RegisterLoader<CollisionMesh>([](const std::string& fullPath, const std::string& assetPath,
                                               std::string& error) -> std::shared_ptr<CollisionMesh> {
    // Binary mode hands the bytes over as they are on disk, so ParseObj also sees the carriage
    // returns of files saved with Windows line ends.
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
      error = "cannot open " + fullPath;
      return nullptr;
    }
    std::ostringstream text;
    // An empty file inserts nothing, so ParseObj is then given an empty string.
    text << in.rdbuf();
    auto mesh = std::make_shared<CollisionMesh>();
    std::string err;
    if (!CollisionMesh::ParseObj(text.str(), *mesh, err)) {
      error = assetPath + ": " + err;
      return nullptr;
    }
    return mesh;
  });
}
}  // namespace vesper
