// On-screen navigation markers: for each target object, a marker image on the marker canvas over
// the target's position as the camera sees it. Targets off screen (or behind the camera) are
// pinned to the screen edge in their direction when clampToEdges is on, hidden otherwise. Hidden
// or destroyed targets hide their marker; disabling the component hides all of them.
#pragma once

#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace vesper {

class Camera;

class NavigationMarkers : public Component {
  VESPER_COMPONENT(NavigationMarkers, Component)

 public:
  std::vector<ObjectRef> targets;
  Ref<Canvas> canvas;
  /// The view the markers follow; the main camera (or the first camera) when not set.
  Ref<Camera> camera;
  /// The marker over a target on screen.
  Asset<Sprite> markerSprite;
  /// The marker of a target pinned to the edge: arrows turned evenly counter-clockwise, entry i
  /// pointing i * 360 / size degrees from screen right, so the pinned marker points the way to
  /// turn. Empty: markerSprite there too.
  std::vector<Asset<Sprite>> edgeSprites;
  Vec2 markerSize{48, 48};
  Color markerColor{1, 0.85f, 0.2f, 1};
  bool clampToEdges = true;
  /// Distance kept from the screen edge by pinned markers, in pixels.
  float edgeMargin = 32;

  void AddTarget(ObjectRef target) { targets.push_back(target); }
  void ClearTargets() { targets.clear(); }
  /// The marker object of targets[i] (none before the first frame placed it).
  ObjectRef MarkerOf(size_t i) const { return i < markers_.size() ? markers_[i] : ObjectRef(); }

  void OnDisable() override;
  void OnFrame() override;

 private:
  Camera* ViewCamera() const;
  /// The sprite for a marker pinned in direction `d` from the screen centre (y up).
  const Asset<Sprite>& SpriteToward(Vec2 d) const;
  ObjectRef MakeMarker(Canvas& c, size_t i);
  std::vector<ObjectRef> markers_;
};

}  // namespace vesper
