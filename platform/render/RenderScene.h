// A read-only snapshot of what is on show, for the window to draw: shown cameras (by depth),
// lights, mesh renderers, sprites, text meshes, particle emitters and post-processing volumes,
// each with its world matrix. Build one per frame on the main loop and use it at once; the
// pointers inside are good until the world next changes.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace vesper {

class World;
class Camera;
class Light;
class MeshRenderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;
class PostProcessVolume;
class RenderArea;
class Material;
struct MeshData;
struct Sprite;

class RenderScene {
 public:
  struct CameraItem {
    const Camera* camera;
    Mat4 localToWorld;
    const PostProcessVolume* postProcess;  ///< on the camera's object, or nullptr
  };
  struct LightItem {
    const Light* light;
    Vec3 position;
    Vec3 direction;  ///< the light's forward (+Z), for spot and directional lights
  };
  struct MeshItem {
    const MeshRenderer* renderer;
    Mat4 localToWorld;
    const MeshData* mesh;      ///< nullptr if the mesh cannot be loaded (logged by the cache)
    const Material* material;  ///< nullptr: draw with a default
    /// The renderer again when it bends a skinned mesh by its bones, else nullptr.
    const SkinnedMeshRenderer* skin;
    int area;       ///< index into areas() of the nearest area holding it, or -1
    bool isStatic;  ///< its object or a parent is marked static: it never moves
  };
  struct AreaItem {
    const RenderArea* area;
    Mat4 worldToLocal;
    int parent;  ///< the next area out, or -1
  };
  struct SpriteItem {
    const SpriteRenderer* renderer;
    Mat4 localToWorld;
    const Sprite* sprite;  ///< nullptr: nothing to draw
  };
  struct TextItem {
    const TextMesh* text;
    Mat4 localToWorld;
  };
  struct ParticleItem {
    const ParticleSystem* system;
  };
  struct VolumeItem {
    const PostProcessVolume* volume;
  };

  explicit RenderScene(const World& world);

  const std::vector<CameraItem>& cameras() const { return cameras_; }
  const std::vector<LightItem>& lights() const { return lights_; }
  const std::vector<MeshItem>& meshes() const { return meshes_; }
  const std::vector<SpriteItem>& sprites() const { return sprites_; }  ///< by sortingOrder, then scene order
  const std::vector<TextItem>& texts() const { return texts_; }
  const std::vector<ParticleItem>& particles() const { return particles_; }
  const std::vector<VolumeItem>& volumes() const { return volumes_; }
  const std::vector<AreaItem>& areas() const { return areas_; }

  /// For each of areas(), whether it and every area round it see `eye` (world space), so a mesh
  /// is drawn when its `area` is -1 or `out[area]` is set.
  void AreasSeeing(const Vec3& eye, std::vector<char>& out) const;

 private:
  std::vector<CameraItem> cameras_;
  std::vector<LightItem> lights_;
  std::vector<MeshItem> meshes_;
  std::vector<SpriteItem> sprites_;
  std::vector<TextItem> texts_;
  std::vector<ParticleItem> particles_;
  std::vector<VolumeItem> volumes_;
  std::vector<AreaItem> areas_;
};

}  // namespace vesper
