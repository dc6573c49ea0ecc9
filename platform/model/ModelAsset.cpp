/*
 * Builds the '#' paths that name a model's parts, splits such paths again, and looks up node paths
 * and clips.
 */
#include "platform/model/ModelAsset.h"

namespace vesper {

std::string ModelAsset::NodePath(int node) const {
  std::string path;
  // Climbs parent links to the root, prepending names; the guard ends the walk if the links form a
  // cycle.
  for (int n = node, guard = 0; n >= 0 && n < int(nodes.size()) && guard <= int(nodes.size());
       n = nodes[size_t(n)].parent, ++guard)
    path = path.empty() ? nodes[size_t(n)].name : nodes[size_t(n)].name + "/" + path;
  return path;
}

const AnimationClip* ModelAsset::FindClip(const std::string& name) const {
  for (const auto& c : clips)
    if (c->name == name) return c.get();
  return nullptr;
}

bool SplitModelPath(const std::string& path, std::string& file, std::string& part) {
  // Cuts at the first '#'; without one, both outputs stay untouched.
  size_t hash = path.find('#');
  if (hash == std::string::npos) return false;
  file = path.substr(0, hash);
  part = path.substr(hash + 1);
  return true;
}

std::string ModelMeshPath(const std::string& model, int mesh, int primitive) {
  return model + "#mesh/" + std::to_string(mesh) + "/" + std::to_string(primitive);
}

std::string ModelMaterialPath(const std::string& model, int material) {
  return model + "#material/" + std::to_string(material);
}

std::string ModelSkinPath(const std::string& model, int skin) { return model + "#skin/" + std::to_string(skin); }

}  // namespace vesper
