/*
 * Turns a loaded model into scene objects in two passes: the node tree first, then the renderers
 * that draw it. Creation triggers the build, which fills nodes_ with one slot per model node, in
 * the model's own order. The renderer pass and NodeObject look objects up by that index, so the
 * table must keep the model's order and size. Renderers get their meshes, skins and materials as
 * asset paths derived from the model's path.
 */
#include "platform/model/ModelInstance.h"

#include <functional>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace vesper {

ObjectRef ModelInstance::NodeObject(int index) const {
  return index >= 0 && size_t(index) < nodes_.size() ? nodes_[size_t(index)] : ObjectRef();
}

void ModelInstance::OnCreate() { Build(); }

void ModelInstance::Build() {
  if (!Require(model, "model")) return;
  const ModelAsset& m = *model.Get();
  nodes_.assign(m.nodes.size(), ObjectRef());
  Transform& self = transform();
  // A copy of a built instance (World::Instantiate) already holds the tree, renderers and bone
  // links: find its nodes rather than build a second tree.
  if (!m.roots.empty() && self.Find(m.nodes[size_t(m.roots[0])].name)) {
    // A node whose path is not found keeps the empty reference set by the assign above, so the
    // indices of the others stay right.
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (Transform* t = self.Find(m.NodePath(int(i)))) nodes_[i] = ObjectRef(&t->object());
    return;
  }
  World& w = world();
  const int layer = object().layer();
  w.BeginBuild();
  // Works parent first, since a child needs its parent's transform, and stores the object before
  // descending.
  std::function<void(int, Transform&)> make = [&](int index, Transform& parent) {
    const ModelNode& node = m.nodes[size_t(index)];
    SceneObject& obj = w.CreateObject(node.name, &parent);
    obj.SetLayer(layer);
    obj.transform().SetLocalPosition(node.position);
    obj.transform().SetLocalRotation(node.rotation);
    obj.transform().SetLocalScale(node.scale);
    nodes_[size_t(index)] = ObjectRef(&obj);
    for (int c : node.children) make(c, obj.transform());
  };
  for (int r : m.roots) make(r, self);
  // Renderers last, so a skin can link joints anywhere in the tree.
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const ModelNode& node = m.nodes[i];
    SceneObject* obj = nodes_[i].Get();
    // Nodes the roots do not reach were not created, and a negative mesh marks a node that draws
    // nothing.
    if (!obj || node.mesh < 0) continue;
    const ModelMesh& mesh = m.meshes[size_t(node.mesh)];
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
      const ModelPrimitive& prim = mesh.primitives[p];
      // One primitive draws on the node itself; several get a child each (one renderer per object).
      SceneObject* host = obj;
      if (mesh.primitives.size() > 1) {
        host = &w.CreateObject("Primitive" + std::to_string(p), &obj->transform());
        host->SetLayer(layer);
      }
      MeshRenderer* r = nullptr;
      if (node.skin >= 0 && prim.mesh->skinned()) {
        auto& s = host->AddComponent<SkinnedMeshRenderer>();
        s.skin = Asset<SkinData>(ModelSkinPath(model.path(), node.skin));
        // Bones follow the order of the skin's joint list: joints {4, 7} make nodes_[4] bone 0 and
        // nodes_[7] bone 1.
        for (int j : m.skins[size_t(node.skin)].joints) s.bones.push_back(nodes_[size_t(j)]);
        r = &s;
      } else {
        r = &host->AddComponent<MeshRenderer>();
      }
      r->mesh = Asset<MeshData>(ModelMeshPath(model.path(), node.mesh, int(p)));
      r->castShadows = castShadows;
      if (prim.material >= 0) r->SetSharedMaterial(MaterialRef(ModelMaterialPath(model.path(), prim.material)));
    }
  }
  w.EndBuild();
}

void ModelInstance::Reflect(ComponentType& t) {
  t.Field("model", &ModelInstance::model).Required().Field("castShadows", &ModelInstance::castShadows);
}

}  // namespace vesper
