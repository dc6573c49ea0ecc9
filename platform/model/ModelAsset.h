// A model read from a glTF 2.0 file (.gltf with its buffers, or .glb): its node tree, the
// meshes (one MeshData per primitive), materials, skins and animation clips, already turned
// into engine data and engine coordinates. A ModelInstance builds the tree as scene objects.
//
// Parts of a model are assets of their own kinds, named by the file's path and a part after
// '#', so renderers, animators and clip players name them like any other asset:
//   models/Nun.gltf#mesh/0/1     the second primitive of the first mesh (MeshData)
//   models/Nun.gltf#material/2   a material
//   models/Nun.gltf#skin/0       a skin (SkinData)
//   models/Nun.gltf#Walk         the clip named "Walk", played once; "#Walk@loop" and
//                                "#Walk@clamp" give the same clip with that wrap
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace vesper {

struct ModelNode {
  std::string name;  ///< unique among its siblings (clip curves find nodes by name paths)
  int parent = -1;
  std::vector<int> children;
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;  ///< with a mesh: its primitives are drawn by skinned renderers
};

struct ModelPrimitive {
  std::shared_ptr<MeshData> mesh;
  int material = -1;  ///< -1: the renderer's default material
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
};

struct ModelSkin {
  std::shared_ptr<SkinData> data;
  std::vector<int> joints;  ///< node indices, in the skin's joint order
};

struct ModelAsset {
  std::string path;  ///< the asset path it was loaded under
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  ///< the root nodes of the file's scene, in order
  std::vector<ModelMesh> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<ModelSkin> skins;
  std::vector<std::shared_ptr<AnimationClip>> clips;  ///< names unique, wrap "once"

  /// The node's path of names from its root ("Armature/Hip/Leg"), as clip curves name it.
  std::string NodePath(int node) const;
  const AnimationClip* FindClip(const std::string& name) const;
};

/// Splits "models/A.gltf#mesh/0/1" into the file and the part after '#'. False for a path
/// without '#'.
bool SplitModelPath(const std::string& path, std::string& file, std::string& part);
std::string ModelMeshPath(const std::string& model, int mesh, int primitive);
std::string ModelMaterialPath(const std::string& model, int material);
std::string ModelSkinPath(const std::string& model, int skin);

}  // namespace vesper
