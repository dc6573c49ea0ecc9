// Puts a model in the scene: when created, builds the model's node tree below its own object,
// one scene object per node with the node's local pose, a MeshRenderer (or, for a skinned
// node, a SkinnedMeshRenderer bound to the joint objects) per primitive. An Animator or
// Animation on the same object plays the model's clips ("models/Nun.gltf#Walk"), whose curves
// name the nodes by their paths below this object.
#pragma once

#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/model/ModelAsset.h"

namespace vesper {

class ModelInstance : public Component {
  VESPER_COMPONENT(ModelInstance, Component)

 public:
  Asset<ModelAsset> model;
  bool castShadows = true;  ///< given to every renderer it makes

  /// The scene object built for the model's node `index`; none before the build, for an
  /// index out of range, or once that object is destroyed.
  ObjectRef NodeObject(int index) const;

  void OnCreate() override;

 private:
  void Build();
  std::vector<ObjectRef> nodes_;
};

}  // namespace vesper
